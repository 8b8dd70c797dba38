#pragma once

namespace Engine {

// Where saved files are handed on so that they outlive the program. On a desktop the file
// system keeps them and this does nothing; in the browser the files live in memory and each
// commit copies the data folder into the page's IndexedDB (in the background; commits that
// come while one is under way are folded into one more).
class PersistentStorage {
public:
    // Called after every complete write of a saved file (the save points).
    static void Commit();
    // Commits asked for since the start (tests).
    static int commitCount();
};

}  // namespace Engine
