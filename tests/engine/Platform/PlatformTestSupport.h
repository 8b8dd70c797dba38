#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Core/Debug.h"
#include "support/TestFiles.h"

namespace PlatformTest {

// A fresh, empty folder for the running test, under the program's data folder.
inline std::filesystem::path TestFolder() { return testing_files::TestFolder("platform"); }

using testing_files::LogCapture;
using testing_files::ReadLines;
using testing_files::ReadText;
using testing_files::WriteText;

}  // namespace PlatformTest
