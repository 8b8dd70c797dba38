#pragma once
#include "Game/Board/CellGroup.h"
#include "Utilities/SerializableDictionary.h"

// Cell groups by group id, in the form level data stores them. The board itself works from the
// grid's group list; this map is for authoring tools.
class GroupDictionary : public SerializableDictionary<int, CellGroup> {
public:
    using SerializableDictionary<int, CellGroup>::SerializableDictionary;
};
