#pragma once

#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"

#include <gtest/gtest.h>

// Every test builds its nodes in a pool of its own, released when the test ends.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { previous = setCurrentPool(&pool); }
    void TearDown() override { setCurrentPool(previous); }

    static const InternedString* name(const char* text) { return internCString(text, 2); }
    static ZelkConstExpr* constant(int64_t value) { return newConstExpr(value); }
    static ZelkSymbol* symbol(const char* text) { return new ZelkSymbol(name(text)); }
    static ZelkSymbolExpr* ref(ZelkSymbol* s) { return new ZelkSymbolExpr(s); }

    ObjectPool pool;
    ObjectPool* previous = nullptr;
};
