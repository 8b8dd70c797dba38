#pragma once
#include <cstdint>

// What a card carries. Every dealt card carries blocks; nothing reads the type yet.
enum class CardType : std::int32_t { Block = 0, Powerup = 1 };
