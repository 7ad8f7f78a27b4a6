// A folder for one test's files, under the temporary folder and named for the
// test and this process (and a label, for a test that wants more than one):
// empty at the start, removed at the end; after a failure it stays for a
// look, and its path is printed.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

namespace testsupport {

class ScratchDir : public std::filesystem::path {
 public:
  explicit ScratchDir(const std::string& label = "") : path(Name(label)) {
    std::filesystem::remove_all(*this);
    std::filesystem::create_directories(*this);
  }
  ~ScratchDir() {
    if (::testing::Test::HasFailure()) {
      std::cerr << "the test's files are kept in " << string() << "\n";
      return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(*this, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

 private:
  static std::filesystem::path Name(const std::string& label) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "test";
    std::replace(name.begin(), name.end(), '/', '_');   // parameterised tests' names
    name.append("-").append(std::to_string(::getpid()));
    if (!label.empty()) name.append("-").append(label);
    return std::filesystem::temp_directory_path() / name;
  }
};

}  // namespace testsupport
