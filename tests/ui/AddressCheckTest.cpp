#include <gtest/gtest.h>

#include "ui/AddressCheck.h"

// Addresses are only parsed here, never sent to; a test's broadcasts go to VNH_BROADCAST_ADDR (loopback).
TEST(AddressCheck, DottedQuadsThatTheConversionAccepts)
{
    struct Case { const char* text; bool valid; } cases[] = {
        { "192.168.0.1", true }, { "127.0.0.1", true }, { "0.0.0.0", true },
        { "1.2.3", false }, { "1.2.3.", false }, { ".1.2.3", false }, { "1..2.3", false },
        { "1.2.3.4.5", false }, { "256.1.1.1", false }, { "1.2.3.256", false }, { "1.2.3.4a", false },
        { "255.255.255.255", false }, { "1.2.3.4 ", false }, { "", false },
        { "100.100.100.1000", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidIP(c.text), c.valid) << '"' << c.text << '"';
}
