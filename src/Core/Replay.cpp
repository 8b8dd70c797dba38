/*
 * Records a running game as a list of frame-numbered entries, writes that list as JSON lines, and
 * reads it back to drive the game again and check it. ReplayRecorder and ReplayPlayer both count
 * frames from 1 and need BeforeFrame ahead of a frame and AfterFrame behind it. Both call
 * GameHash, so a replay that drifts is caught at the first frame whose hash differs. The seed and
 * starting record are only carried in the header here; the caller has to apply them before the
 * first frame.
 */
#include "Core/Replay.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Core/GameData.h"
#include "Core/GameManager.h"
#include "Game/Board/GridBlock.h"
#include "Game/Board/GridCell.h"
#include "Game/Board/GridManager.h"
#include "Game/Cards/Card.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Random/Random.h"
#include "engine/Render/Screen.h"
#include "engine/Time/Time.h"

using nlohmann::json;

namespace Quillmoor::Core {

namespace {

// Folds numbers into one 64-bit hash, byte by byte, lowest byte first, so the result doesn't
// depend on the machine's byte order. The order of Add calls matters. Changing a constant or the
// byte order makes the hashes in existing replay files stop matching.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void Add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
};

// These names are part of the file format. KindOf searches by calling this function, so the two
// can't disagree on spelling, but a new event type has to be added to KindOf's list as well.
const char* KindName(Engine::InputEvent::Type t) {
    switch (t) {
        case Engine::InputEvent::Type::PointerDown:
            return "down";
        case Engine::InputEvent::Type::PointerMove:
            return "move";
        case Engine::InputEvent::Type::PointerUp:
            return "up";
        case Engine::InputEvent::Type::KeyDown:
            return "keydown";
        case Engine::InputEvent::Type::KeyUp:
            return "keyup";
        case Engine::InputEvent::Type::Wheel:
            return "wheel";
    }
    return "move";
}

// Leaves `t` untouched when the name is unknown; Load then refuses the file.
bool KindOf(const std::string& name, Engine::InputEvent::Type& t) {
    using T = Engine::InputEvent::Type;
    for (T k : {T::PointerDown, T::PointerMove, T::PointerUp, T::KeyDown, T::KeyUp, T::Wheel})
        if (name == KindName(k)) {
            t = k;
            return true;
        }
    return false;
}

bool IsPointer(Engine::InputEvent::Type t) {
    return t == Engine::InputEvent::Type::PointerDown || t == Engine::InputEvent::Type::PointerMove ||
           t == Engine::InputEvent::Type::PointerUp || t == Engine::InputEvent::Type::Wheel;
}

// Load tells the kinds apart by which key is present ("e", "dt", "size" or "h"), so a new kind
// needs a key of its own.
json LineOf(const ReplayEntry& e) {
    json j;
    j["f"] = e.frame;
    switch (e.kind) {
        case ReplayEntry::Kind::Input:
            j["e"] = KindName(e.event.type);
            if (IsPointer(e.event.type)) {
                j["x"] = e.event.position.x;
                j["y"] = e.event.position.y;
                // Left out for pointer 0, which is the default Load fills in; the wheel amount is
                // likewise written for wheel events alone.
                if (e.event.pointerId != 0) j["p"] = e.event.pointerId;
                if (e.event.type == Engine::InputEvent::Type::Wheel) j["w"] = e.event.wheel;
            } else {
                j["k"] = static_cast<int>(e.event.key);
            }
            break;
        case ReplayEntry::Kind::FrameTime:
            j["dt"] = e.dt;
            break;
        case ReplayEntry::Kind::ScreenSize:
            j["size"] = {e.width, e.height};
            break;
        case ReplayEntry::Kind::Hash:
            // Written as a full 64-bit integer. A tool that reads JSON numbers as doubles would
            // round values above 2^53.
            j["h"] = e.hash;
            break;
    }
    return j;
}

}  // namespace

// Recorder and player must feed the same values in the same order, so adding, dropping or moving a
// value here invalidates the hashes of recorded games. A missing grid, hand or game manager adds
// nothing and is not an error.
std::uint64_t GameHash() {
    Fnv f;
    f.Add(Engine::Random::GetState().s);
    if (const GridManager* grid = GridManager::Instance()) {
        for (const auto& ref : grid->m_GridCells) {
            const GridCell* cell = ref.Get();
            const GridBlock* block = cell ? cell->m_Block.Get() : nullptr;
            // A cell adds two numbers even when it is missing or empty, which keeps positions
            // apart: the same block one cell further on gives another hash. The first is 0 for no
            // cell, 1 for an open one and 2 for a locked one.
            f.Add(cell ? (cell->m_IsLocked ? 2u : 1u) : 0u);
            // Type goes in the high half and merge level in the low half: type value 3 at level 2
            // gives 0x0000000300000002. The 32-bit cast stops a negative level from spreading its
            // sign over the type bits. All ones stands for no block.
            f.Add(block ? (static_cast<std::uint64_t>(block->m_Type) << 32 |
                           static_cast<std::uint32_t>(block->m_MergeLevel))
                        : ~0ull);
        }
    }
    if (const CardsManager* cards = CardsManager::Instance(); cards && cards->m_Cards)
        for (Engine::GameObject* go : cards->m_Cards->Cards()) {
            const Card* card = go ? go->GetComponent<Card>() : nullptr;
            if (!card) continue;
            // Marks where a card begins, so a hand of cards {A, B} and {C} hashes differently from
            // {A} and {B, C}.
            f.Add(0xCA4Du);
            for (const GridBlock* b : card->GetGridBlocks())
                f.Add(static_cast<std::uint64_t>(b->m_Type) << 32 | static_cast<std::uint32_t>(b->m_MergeLevel));
        }
    if (Engine::Scene* scene = Engine::Scene::current())
        if (const GameManager* game = scene->FindFirst<GameManager>(true)) {
            const GameData& d = game->gameData();
            f.Add(static_cast<std::uint64_t>(d.progressionLevel));
            f.Add(static_cast<std::uint64_t>(d.materialScore));
            f.Add(static_cast<std::uint64_t>(d.softCurrency));
            f.Add(static_cast<std::uint64_t>(game->gameState()));
        }
    return f.h;
}

// ---- recording ---------------------------------------------------------------------------------

ReplayRecorder::~ReplayRecorder() { Stop(); }

// Starts over with an empty list. The header's size becomes the size to compare with, so the first
// frame adds a size entry only if the screen differs from it, and clearing m_HasHash makes the
// first frame write its hash whatever the value.
void ReplayRecorder::Begin(const ReplayHeader& header, long long keepFrames) {
    m_Header = header;
    m_KeepFrames = keepFrames;
    m_Entries.clear();
    m_Frame = 0;
    m_Width = header.width;
    m_Height = header.height;
    m_HasHash = false;
    m_Listening = true;
    // The tap holds a bare this, so it must be removed before the recorder goes away; the
    // destructor does that through Stop.
    Engine::InputSource::SetTap([this](const Engine::InputEvent& e) {
        ReplayEntry entry;
        entry.kind = ReplayEntry::Kind::Input;
        entry.frame = m_Frame;  // taken in the input phase of the frame that is running
        entry.event = e;
        m_Entries.push_back(entry);
    });
}

void ReplayRecorder::Stop() {
    // A recorder that isn't listening leaves the input source alone, so destroying an idle one
    // can't remove a tap set by another.
    if (!m_Listening) return;
    m_Listening = false;
    Engine::InputSource::SetTap({});
}

void ReplayRecorder::BeforeFrame(float dt) {
    // Counted before the frame runs, so the first frame is 1 and input taken during it carries the
    // same number.
    ++m_Frame;
    // Compared exactly, because the player uses kFixedFrame for any frame without an entry. A
    // frame time holds for its one frame, while a screen size holds until the next size entry.
    if (dt != Engine::Time::kFixedFrame) {
        ReplayEntry e;
        e.kind = ReplayEntry::Kind::FrameTime;
        e.frame = m_Frame;
        e.dt = dt;
        m_Entries.push_back(e);
    }
    if (Engine::Screen::width() != m_Width || Engine::Screen::height() != m_Height) {
        m_Width = Engine::Screen::width();
        m_Height = Engine::Screen::height();
        ReplayEntry e;
        e.kind = ReplayEntry::Kind::ScreenSize;
        e.frame = m_Frame;
        e.width = m_Width;
        e.height = m_Height;
        m_Entries.push_back(e);
    }
}

void ReplayRecorder::AfterFrame() {
    const std::uint64_t h = GameHash();
    // Written on change only. With hashes at frames 1 and 40, the player holds frames 2 to 39
    // against the one from frame 1.
    if (!m_HasHash || h != m_LastHash) {
        ReplayEntry e;
        e.kind = ReplayEntry::Kind::Hash;
        e.frame = m_Frame;
        e.hash = h;
        m_Entries.push_back(e);
        m_LastHash = h;
        m_HasHash = true;
    }
    // Now and then, so the list stays within about the bound without a cost every frame.
    if (m_KeepFrames > 0 && m_Frame % 750 == 0) Trim();
}

void ReplayRecorder::Trim() {
    // With kFlightFrames (45000), the check at frame 45000 gives 0 and keeps everything; at 45750
    // it gives 750, and entries before frame 750 go. Raising firstFrame marks the recording as
    // having lost its start, and Load refuses such a file.
    const long long first = m_Frame - m_KeepFrames;
    if (first <= m_Header.firstFrame) return;
    m_Header.firstFrame = first;
    std::erase_if(m_Entries, [first](const ReplayEntry& e) { return e.frame < first; });
}

std::string ReplayRecorder::Text(const std::string& finalRecord, bool ended, long long lastFrames) const {
    // The later of the two cuts wins. At frame 10000, lastFrames of 3000 starts the text at 7000;
    // lastFrames of 20000 gives -10000, so an untrimmed recording is written whole and without a
    // firstFrame key.
    const long long first = std::max(m_Header.firstFrame, lastFrames > 0 ? m_Frame - lastFrames : 0LL);
    std::ostringstream out;
    json head;
    head["replay"] = ReplayHeader::kFormat;
    head["version"] = m_Header.version;
    head["seed"] = m_Header.seed;
    head["size"] = {m_Header.width, m_Header.height};
    head["debug"] = m_Header.debug;
    head["levels"] = m_Header.levels;
    // Null means the game started without a record, which stays distinct from a record that is an
    // empty string. Load makes the same distinction with is_string.
    head["record"] = m_Header.hasStartRecord ? json(m_Header.startRecord) : json(nullptr);
    if (first > 0) head["firstFrame"] = first;
    out << head.dump() << '\n';
    for (const ReplayEntry& e : m_Entries)
        if (e.frame >= first) out << LineOf(e).dump() << '\n';
    json end;
    end["end"] = m_Frame;
    end["ended"] = ended;
    end["record"] = finalRecord;
    out << end.dump() << '\n';
    return out.str();
}

// ---- playing back --------------------------------------------------------------------------------

bool ReplayPlayer::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the replay " + path;
        return false;
    }
    std::string line;
    long long lineNumber = 0;
    // Captures lineNumber by reference, so a message names the line being read when it is called.
    // It returns false so that callers can fail in one statement.
    const auto bad = [&](const std::string& what) {
        error = path + " line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    if (!std::getline(in, line)) return bad("empty file: not a replay");
    ++lineNumber;
    try {
        const json head = json::parse(line);
        if (!head.is_object() || !head.contains("replay")) return bad("not a Brickwise replay");
        // Checked ahead of the other fields, so a file in another format is reported as that and
        // not as a damaged header.
        if (head.value("replay", 0) != ReplayHeader::kFormat)
            return bad("replay format " + head["replay"].dump() + " is not the one this game reads (" +
                       std::to_string(ReplayHeader::kFormat) + ")");
        m_Header.version = head.at("version").get<std::string>();
        m_Header.seed = head.at("seed").get<std::uint32_t>();
        m_Header.width = head.at("size").at(0).get<int>();
        m_Header.height = head.at("size").at(1).get<int>();
        m_Header.debug = head.value("debug", false);
        m_Header.levels = head.value("levels", -1);
        const json& record = head.at("record");
        m_Header.hasStartRecord = record.is_string();
        if (m_Header.hasStartRecord) m_Header.startRecord = record.get<std::string>();
        m_Header.firstFrame = head.value("firstFrame", 0LL);
        if (m_Header.width < 1 || m_Header.height < 1) return bad("the screen size must be positive");
    } catch (const json::exception& e) {
        return bad(std::string("damaged header: ") + e.what());
    }
    if (m_Header.firstFrame > 0) {
        error = path + " starts " + std::to_string(m_Header.firstFrame) +
                " frames into its game (the flight recorder keeps only the last ten minutes), so it cannot be "
                "replayed exactly; it still lists the input of those minutes";
        return false;
    }
    m_Entries.clear();
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty()) continue;
        try {
            const json j = json::parse(line);
            // Tested first, and reading stops here: lines after the end line are ignored.
            if (j.contains("end")) {
                m_EndFrame = j.at("end").get<long long>();
                m_Ended = j.value("ended", false);
                m_FinalRecord = j.value("record", std::string());
                break;
            }
            ReplayEntry e;
            e.frame = j.at("f").get<long long>();
            if (e.frame < 1) return bad("frame numbers start at 1");
            // Equal frame numbers are fine, since one frame can have several entries, but they may
            // not go back: 5, 5, 9 passes and 5, 9, 8 is refused. BeforeFrame and AfterFrame walk
            // the list forward once and rely on this order.
            if (!m_Entries.empty() && e.frame < m_Entries.back().frame) return bad("frames out of order");
            if (j.contains("e")) {
                e.kind = ReplayEntry::Kind::Input;
                if (!KindOf(j.at("e").get<std::string>(), e.event.type)) return bad("unknown input event");
                if (IsPointer(e.event.type)) {
                    e.event.position = {j.at("x").get<float>(), j.at("y").get<float>()};
                    e.event.pointerId = j.value("p", 0);
                    e.event.wheel = j.value("w", 0.0f);
                } else {
                    const int k = j.at("k").get<int>();
                    // Checked before the cast, so that a key outside the enum's range never
                    // reaches the input source.
                    if (k <= 0 || k >= static_cast<int>(Engine::Key::Count)) return bad("unknown key");
                    e.event.key = static_cast<Engine::Key>(k);
                }
            } else if (j.contains("dt")) {
                e.kind = ReplayEntry::Kind::FrameTime;
                e.dt = j.at("dt").get<float>();
                if (!(e.dt >= 0.0f && e.dt <= 1.0f)) return bad("a frame time must lie in 0..1 s");
            } else if (j.contains("size")) {
                e.kind = ReplayEntry::Kind::ScreenSize;
                e.width = j.at("size").at(0).get<int>();
                e.height = j.at("size").at(1).get<int>();
                if (e.width < 1 || e.height < 1) return bad("the screen size must be positive");
            } else if (j.contains("h")) {
                e.kind = ReplayEntry::Kind::Hash;
                e.hash = j.at("h").get<std::uint64_t>();
            } else {
                return bad("unknown line");
            }
            m_Entries.push_back(e);
        } catch (const json::exception& e) {
            return bad(std::string("damaged line: ") + e.what());
        }
    }
    if (m_EndFrame == 0 && !m_Entries.empty()) m_EndFrame = m_Entries.back().frame;  // cut short: a crash
    // Hash entries get an index list and cursor of their own, because BeforeFrame moves m_Next
    // past a frame's hash before AfterFrame needs it.
    m_Hashes.clear();
    for (std::size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].kind == ReplayEntry::Kind::Hash) m_Hashes.push_back(i);
    m_Next = m_NextHash = 0;
    m_HasExpected = false;
    return true;
}

// Call it with 1, 2, 3 and so on, without gaps. Frame 1 takes the starting size from the header,
// and the cursor never moves back, so playing again needs another Load.
float ReplayPlayer::BeforeFrame(long long frame) {
    float dt = Engine::Time::kFixedFrame;
    if (frame == 1) {
        m_Width = m_Header.width;
        m_Height = m_Header.height;
    }
    while (m_Next < m_Entries.size() && m_Entries[m_Next].frame <= frame) {
        const ReplayEntry& e = m_Entries[m_Next++];
        // An entry for a frame already gone by is dropped, not played late.
        if (e.frame < frame) continue;
        switch (e.kind) {
            case ReplayEntry::Kind::Input:
                // Events go in by file order, which is the order the recorder's tap received them,
                // so several events in one frame keep their sequence.
                switch (e.event.type) {
                    case Engine::InputEvent::Type::PointerDown:
                        Engine::InputSource::PointerDown(e.event.position.x, e.event.position.y, e.event.pointerId);
                        break;
                    case Engine::InputEvent::Type::PointerMove:
                        Engine::InputSource::PointerMove(e.event.position.x, e.event.position.y, e.event.pointerId);
                        break;
                    case Engine::InputEvent::Type::PointerUp:
                        Engine::InputSource::PointerUp(e.event.position.x, e.event.position.y, e.event.pointerId);
                        break;
                    case Engine::InputEvent::Type::KeyDown:
                        Engine::InputSource::KeyDown(e.event.key);
                        break;
                    case Engine::InputEvent::Type::KeyUp:
                        Engine::InputSource::KeyUp(e.event.key);
                        break;
                    case Engine::InputEvent::Type::Wheel:
                        Engine::InputSource::Wheel(e.event.wheel, e.event.position.x, e.event.position.y);
                        break;
                }
                break;
            case ReplayEntry::Kind::FrameTime:
                dt = e.dt;
                break;
            case ReplayEntry::Kind::ScreenSize:
                m_Width = e.width;
                m_Height = e.height;
                break;
            case ReplayEntry::Kind::Hash:
                break;
        }
    }
    // Every frame: a window of another size must not move where the recorded pointer lands.
    Engine::Screen::SetResolution(m_Width, m_Height);
    return dt;
}

bool ReplayPlayer::AfterFrame(long long frame, std::string& error) {
    // Moves on to the latest hash at or before this frame and keeps it as the expected value until
    // a newer one is due.
    while (m_NextHash < m_Hashes.size() && m_Entries[m_Hashes[m_NextHash]].frame <= frame) {
        m_ExpectedHash = m_Entries[m_Hashes[m_NextHash]].hash;
        m_HasExpected = true;
        ++m_NextHash;
    }
    // Nothing can be compared until the first recorded hash is reached.
    if (!m_HasExpected) return true;
    const std::uint64_t h = GameHash();
    // Both kinds of drift show here. With hashes at frames 1 and 40, a change at frame 30 fails at
    // 30, and a change that is still absent at 40 fails at 40.
    if (h == m_ExpectedHash) return true;
    error = "the replay went its own way at frame " + std::to_string(frame) + " (" +
            std::to_string(frame * static_cast<double>(Engine::Time::kFixedFrame)) +
            " s): the board, hand or score differ from the recorded game";
    return false;
}

}  // namespace Quillmoor::Core
