// Streams over the program's own resources.

#include "framework/exceptions.h"
#include "framework/resource_stream.h"
#include "framework/string_list.h"

#include <gtest/gtest.h>

TEST(ResourceStream, ReadsAResourceOfTheRunningProgram)
{
    TResourceStream s(nullptr, u"testdata", kRtRcData); // names ignore case
    ASSERT_EQ(s.Size(), 26);
    const auto bytes = s.ReadBytes(26);
    // 14 characters, the zero and 11 more make 26. The length is given explicitly because a plain
    // C string would end at the zero.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("resource bytes\0with a zero", 26));
    // The stream is at its end, so the answer is 0 bytes and the null buffer is not used.
    EXPECT_EQ(s.Read(nullptr, 1), 0);
    EXPECT_THROW(s.Write("x", 1), EWriteError) << "resources are read-only";
}

TEST(ResourceStream, MissingResourceIsReported)
{
    EXPECT_FALSE(TResourceStream::Exists(nullptr, u"DB01INI", kRtRcData));
    EXPECT_TRUE(TResourceStream::Exists(nullptr, u"TESTDATA", kRtRcData));
    // Name and type must both match; the right name under another type is not found.
    EXPECT_FALSE(TResourceStream::Exists(nullptr, u"TESTDATA", u"OTHERTYPE"));
    EXPECT_THROW(TResourceStream(nullptr, u"DB01INI", kRtRcData), EResNotFound);
}
