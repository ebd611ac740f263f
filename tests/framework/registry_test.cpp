// The registry class on Wine's registry. Every test works below its own
// fixture key, which is removed afterwards.

#include "framework/exceptions.h"
#include "framework/registry.h"
#include "framework/string_list.h"
#include "framework/win.h"

#include <gtest/gtest.h>

namespace {

// Gives each test its own key holding one string, one integer and one three-byte binary value.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and tick count keep test processes that run side by side apart. The path has
        // no leading backslash; the tests add one where they mean "from the root".
        FKey = u"Software\\DbInstallTests\\" + IntToStr(GetCurrentProcessId()) + u"_" + IntToStr(GetTickCount());
        TRegistry r;
        // True asks for missing keys to be created. The assertion is fatal, so gtest skips the
        // test's body if the key cannot be made.
        ASSERT_TRUE(r.OpenKey(FKey, true));
        r.WriteString(u"Text", u"C:\\Program Files\\Cad\\");
        r.WriteInteger(u"~MHz", 2400);
        const unsigned char blob[3] = {1, 2, 3};
        r.WriteBinaryData(u"Blob", blob, 3);
    }
    void TearDown() override
    {
        TRegistry r;
        r.DeleteKey(u"\\" + FKey);
        // The parent only when no other test process has a key below it:
        // the plain API refuses a key with sub-keys, where the class would
        // take the whole tree with it.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\DbInstallTests");
    }

    WideString FKey;
};

} // namespace

TEST_F(RegistryTest, ReadsEachKindOfValue)
{
    TRegistry r(kRegRead);
    ASSERT_TRUE(r.OpenKey(FKey, false));
    EXPECT_EQ(r.ReadString(u"text"), u"C:\\Program Files\\Cad\\") << "value names ignore case";
    EXPECT_EQ(r.ReadInteger(u"~MHz"), 2400);
    // The buffer is one byte larger than the value and filled with 9, so a write past the third
    // byte would show.
    unsigned char blob[4] = {9, 9, 9, 9};
    EXPECT_EQ(r.ReadBinaryData(u"Blob", blob, 4), 3);
    EXPECT_EQ(blob[2], 3);
    EXPECT_EQ(blob[3], 9) << "nothing written past the value";
    EXPECT_EQ(r.GetDataType(u"Blob"), TRegDataType::rdBinary);
    // A missing value gives -1, which keeps it apart from a value that exists with no data.
    EXPECT_EQ(r.GetDataSize(u"missing"), -1);
    EXPECT_EQ(r.ReadString(u"missing"), u"") << "an absent string reads empty";
    EXPECT_FALSE(r.ValueExists(u"missing"));

    TStringList names;
    r.GetValueNames(names);
    EXPECT_EQ(names.Count(), 3);
    EXPECT_GE(names.IndexOf(u"~MHz"), 0);
}

TEST_F(RegistryTest, WrongTypeOrSizeThrows)
{
    TRegistry r(kRegRead);
    ASSERT_TRUE(r.OpenKey(FKey, false));
    // Values are not converted: the integer 2400 cannot be read as a string, nor the string as an
    // integer.
    EXPECT_THROW(r.ReadString(u"~MHz"), ERegistryException);
    EXPECT_THROW(r.ReadInteger(u"Text"), ERegistryException);
    // A missing integer throws, whereas a missing string reads as empty. Callers that expect gaps
    // should ask ValueExists first.
    EXPECT_THROW(r.ReadInteger(u"missing"), ERegistryException);
    unsigned char small[2];
    // Three bytes do not fit into two. The read is refused rather than cut short.
    EXPECT_THROW(r.ReadBinaryData(u"Blob", small, 2), ERegistryException);
    EXPECT_THROW(r.ReadBinaryData(u"Text", small, 2), ERegistryException);
}

TEST_F(RegistryTest, PathsAreRelativeUnlessTheyStartWithABackslash)
{
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(FKey, false));
    ASSERT_TRUE(r.OpenKey(u"Child\\Grandchild", true)) << "relative to the open key";
    EXPECT_EQ(r.CurrentPath(), FKey + u"\\Child\\Grandchild");
    // The leading backslash makes the path start at the root key again, although Grandchild is
    // open. CurrentPath reports it without that backslash.
    ASSERT_TRUE(r.OpenKey(u"\\" + FKey, false)) << "from the root";
    EXPECT_EQ(r.CurrentPath(), FKey);
    EXPECT_TRUE(r.KeyExists(u"Child"));
    EXPECT_TRUE(r.KeyExists(u"\\" + FKey + u"\\Child\\Grandchild"));
    EXPECT_FALSE(r.KeyExists(u"\\" + FKey + u"\\Nope"));
    EXPECT_FALSE(r.OpenKey(u"\\" + FKey + u"\\Nope", false)) << "no key is made without asking";
    EXPECT_EQ(r.CurrentPath(), FKey) << "a failed open keeps the current key";

    TStringList keys;
    // Lists direct sub-keys only: Child is there, Grandchild is not.
    r.GetKeyNames(keys);
    ASSERT_EQ(keys.Count(), 1);
    EXPECT_EQ(keys[0], u"Child");
}

TEST_F(RegistryTest, ReadOnlyKeysRefuseWrites)
{
    TRegistry r;
    // The object itself was made with default access, which allows writing, so it is this way of
    // opening that forbids it.
    ASSERT_TRUE(r.OpenKeyReadOnly(FKey));
    EXPECT_THROW(r.WriteString(u"New", u"x"), ERegistryException);
    r.CloseKey();
    EXPECT_THROW(r.WriteString(u"New", u"x"), ERegistryException) << "no key open";
}

TEST(Registry, The32BitViewIsSeparateUnderTheLocalMachine)
{
    const WideString key = u"SOFTWARE\\DbInstallViewTest" + IntToStr(GetCurrentProcessId());
    {
        // The flag selects the 32-bit view, in which Windows redirects keys below
        // HKEY_LOCAL_MACHINE\\SOFTWARE. The block ends the writer's life before the other views
        // are opened.
        TRegistry r(kRegAllAccess | kRegWow64_32Key);
        r.SetRootKey(TRegRoot::rkLocalMachine);
        ASSERT_TRUE(r.OpenKey(key, true));
        r.WriteString(u"Path", u"C:\\Cad\\");
    }
    TRegistry r64(kRegRead);
    r64.SetRootKey(TRegRoot::rkLocalMachine);
    EXPECT_FALSE(r64.KeyExists(u"\\" + key)) << "the 64-bit view does not see it";
    // "SOFTWARE\\" is 9 characters long, so substr(9) leaves the key's own name, to be looked up
    // where the redirection stores it.
    EXPECT_TRUE(r64.KeyExists(u"\\SOFTWARE\\Wow6432Node\\" + key.substr(9)));

    TRegistry r32(kRegRead | kRegWow64_32Key);
    r32.SetRootKey(TRegRoot::rkLocalMachine);
    ASSERT_TRUE(r32.OpenKeyReadOnly(u"\\" + key));
    EXPECT_EQ(r32.ReadString(u"Path"), u"C:\\Cad\\");
    r32.CloseKey();

    // Deleting needs the 32-bit view as well, because the 64-bit view does not find the key under
    // this path.
    TRegistry cleanup(kRegAllAccess | kRegWow64_32Key);
    cleanup.SetRootKey(TRegRoot::rkLocalMachine);
    EXPECT_TRUE(cleanup.DeleteKey(u"\\" + key));
}
