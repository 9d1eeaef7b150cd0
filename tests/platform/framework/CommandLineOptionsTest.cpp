/*
 * Checks how CommandLineOptions turns a command line into fields: accepted spellings, words it
 * must ignore, and the option whose value may be left out. Each line goes to a fresh object, so a
 * changed field can only come from that line.
 */
#include "framework/CommandLineOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineOptions, EveryOptionInAnyCaseAndEitherPrefix)
{
    CommandLineOptions options;
    options.Parse(L"-ADAPTER:1 /Windowed -fullscreen -forcehal -forceref -forcepurehwvp -forcehwvp -forceswvp "
                  L"-width:800 -Height:600 -startx:-20 -starty:30 -constantframetime:0.05 -QuitAfterFrame:7 "
                  L"-noerrormsgboxes");
    EXPECT_EQ(options.adapter, 1);
    // Contradicting options are all recorded; parsing does not choose between them.
    EXPECT_TRUE(options.windowed && options.fullScreen);
    EXPECT_TRUE(options.forceHAL && options.forceREF);
    EXPECT_TRUE(options.forcePureHWVP && options.forceHWVP && options.forceSWVP);
    EXPECT_EQ(options.width, 800);
    EXPECT_EQ(options.height, 600);
    EXPECT_TRUE(options.haveStartX && options.haveStartY);
    EXPECT_EQ(options.startX, -20);
    EXPECT_EQ(options.startY, 30);
    EXPECT_TRUE(options.constantFrameTime);
    EXPECT_FLOAT_EQ(options.frameTime, 0.05f);
    EXPECT_EQ(options.quitAfterFrame, 7);
    EXPECT_TRUE(options.noErrorMsgBoxes);
}

TEST(CommandLineOptions, MalformedAndUnknownWordsChangeNothing)
{
    // Bad words include text for a number, an empty value, digits with a tail (12x), a missing
    // prefix, bare prefixes and a negative frame time.
    struct Case { const wchar_t* line; } cases[] = {
        { L"-width:abc -height: -width:12x" }, { L"width:800 --gtest_filter=* -unknown:5 - /" },
        { L"-quitafterframe -startx:" }, { L"-constantframetime:-1 -constantframetime:fast" },
    };
    for (const Case& c : cases) {
        CommandLineOptions options;
        options.Parse(c.line);
        EXPECT_EQ(options.width, 0) << c.line;
        EXPECT_EQ(options.height, 0) << c.line;
        EXPECT_EQ(options.quitAfterFrame, 0) << c.line;
        EXPECT_FALSE(options.haveStartX) << c.line;
        EXPECT_FALSE(options.constantFrameTime) << c.line;
    }
}

TEST(CommandLineOptions, ConstantFrameTimeWithoutValueUsesTheDefault)
{
    CommandLineOptions options;
    options.Parse(L"-constantframetime");
    EXPECT_TRUE(options.constantFrameTime);
    // Leaving the value out switches the option on with the default, while a malformed value
    // leaves it off.
    EXPECT_FLOAT_EQ(options.frameTime, kDefaultConstantFrameTime);
}

}
