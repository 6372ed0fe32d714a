// The check of the tables of unsolvable cases: the call throws a
// ProblemError whose message holds the expected words.
#ifndef FEM1D_TESTS_EXPECT_PROBLEM_ERROR_H
#define FEM1D_TESTS_EXPECT_PROBLEM_ERROR_H

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/problemerror.h"

using namespace fem1d;

inline void ExpectProblemError(const std::function<void()>& call, const std::string& message)
{
    try
    {
        call();
        ADD_FAILURE() << "no ProblemError; expected one saying \"" << message << "\"";
    }
    catch (const ProblemError& e)
    {
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
}

#endif
