// The library throws by pointer: a test that expects an exception must also
// delete it. Assertions have their own probe (AssertionProbe.h).
#ifndef ZENTILE_TESTS_THROWS_H
#define ZENTILE_TESTS_THROWS_H

#include <gtest/gtest.h>

#include "Exception.h"

#define EXPECT_ZENT_THROW(statement, ExceptionPointer)         \
  do {                                                         \
    bool zentThrown_ = false;                                  \
    try {                                                      \
      statement;                                               \
    } catch (ExceptionPointer zentCaught_) {                   \
      zentThrown_ = true;                                      \
      ::Zent::CException::Delete(zentCaught_);                 \
    }                                                          \
    EXPECT_TRUE(zentThrown_) << #statement " threw no " #ExceptionPointer; \
  } while (0)

#endif
