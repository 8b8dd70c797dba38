#pragma once

namespace Quillmoor::Core {

// No material line is anywhere near this long: a saved merge level beyond it is damage.
inline constexpr int kMaxSavedMergeLevel = 999;

// One saved member of a record: the name it is saved under and where it lives. Records list
// their fields once, in a static ForEachField, and saving, loading and comparing all walk that
// list, so a field cannot be saved without being read back.
template <class Record, class T>
struct RecordField {
    const char* name;
    T Record::*member;
};

// A saved number, with the range a value read back is held to: anything beyond it can only
// come from a damaged file.
template <class Record, class T>
struct RecordNumber {
    const char* name;
    T Record::*member;
    T min;
    T max;
};

}  // namespace Quillmoor::Core
