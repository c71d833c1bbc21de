#pragma once
// A data directory of the running test's own. ctest runs every test case in a process of its own,
// in parallel: two cases of one fixture sharing a directory would empty it under each other's
// feet and read each other's save files.
#include <gtest/gtest.h>

#include <string>

namespace testing_support {

inline std::string TestDataDir(const std::string& area) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-a-test";
    for (char& c : name)
        if (c == '/') c = '_';  // parameterised names
    return std::string(RR_TEST_BINARY_DIR) + "/test-data/" + area + "/" + name;
}

}  // namespace testing_support
