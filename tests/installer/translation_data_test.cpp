// The translation resource as compiled into the program: its sections, its
// text numbers, and the "%s" places every translation must keep. The text is
// read here with a parser of its own, not with the module's loader.

#include "framework/resource_stream.h"
#include "framework/text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Name keeps its brackets, as in "[LANG1]". Texts is a list and not a map, so repeated or
// misplaced numbers stay visible to the tests.
struct Section {
    std::string Name;
    std::vector<std::pair<int, std::string>> Texts; // in file order
};

std::string ResourceBytes()
{
    TResourceStream stream(nullptr, u"TXTTRANSL", kRtRcData);
    // Sized to the whole resource first, because ReadBuffer writes straight into the string's own
    // storage.
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.ReadBuffer(bytes.data(), stream.Size());
    return bytes;
}

// Reads lines of two kinds, "[NAME]" to open a section and "number=text" to add to the latest one.
// Texts are not trimmed, since their outer blanks are compared later.
std::vector<Section> ParseSections(const std::string& AText)
{
    std::vector<Section> sections;
    // The mark is skipped unchecked; EncodingAndSections checks it. Data of three bytes or fewer
    // gives no sections.
    size_t pos = 3; // after the byte-order mark
    while (pos < AText.size()) {
        size_t end = AText.find("\r\n", pos);
        // A last line without a line end is still read. The step by 2 below then passes the end of
        // the text and stops the loop.
        if (end == std::string::npos) end = AText.size();
        const std::string line = AText.substr(pos, end - pos);
        pos = end + 2;
        if (line.empty()) continue;
        if (line[0] == '[') {
            sections.push_back({line, {}});
            continue;
        }
        // The first '=' divides the line, so a text may hold more of them: "12=a=b" gives number
        // 12 and text "a=b".
        const size_t eq = line.find('=');
        // Records a failure but reads on, so one run reports all stray lines. The check for an
        // open section also guards sections.back() below.
        if (sections.empty() || eq == std::string::npos) {
            ADD_FAILURE() << "stray line: " << line;
            continue;
        }
        // stoi throws when no number stands before the '=', which fails the test being set up.
        sections.back().Texts.emplace_back(std::stoi(line.substr(0, eq)), line.substr(eq + 1));
    }
    return sections;
}

// What the text does with its "%" places: the sequence of what follows each
// "%", so "%s (%s)" gives "ss".
std::string Placeholders(const std::string& AText)
{
    std::string out;
    // Going on by 2 skips the character just taken, so "%%" is one place: "100%% of %s" gives
    // "%s". A '%' at the very end gives '!', which sets it apart from a complete place.
    for (size_t i = AText.find('%'); i != std::string::npos; i = AText.find('%', i + 2))
        out += i + 1 < AText.size() ? AText[i + 1] : '!';
    return out;
}

// A text that is empty or all blanks gives npos here, not its length.
size_t LeadingBlanks(const std::string& AText) { return AText.find_first_not_of(' '); }
// "Next " has size 5 and its last other character at 3, so 5 - 1 - 3 = 1. For a text of blanks
// alone, npos wraps around and the result is its full size.
size_t TrailingBlanks(const std::string& AText) { return AText.size() - 1 - AText.find_last_not_of(' '); }

// The resource is read and parsed anew for each test, so entries a test adds by indexing FById do
// not reach the next one.
class TranslationData : public ::testing::Test {
protected:
    void SetUp() override
    {
        FBytes = ResourceBytes();
        FSections = ParseSections(FBytes);
        // A repeated number overwrites the earlier text in FById, so repeats can be seen in
        // FSections but not here.
        for (const Section& s : FSections)
            for (const auto& [id, text] : s.Texts) FById[s.Name][id] = text;
    }

    std::string FBytes;
    std::vector<Section> FSections;
    std::map<std::string, std::map<int, std::string>> FById;
};

} // namespace

TEST_F(TranslationData, EncodingAndSections)
{
    // An assertion that ends the test, since nothing below makes sense for a resource too short to
    // hold the mark.
    ASSERT_GE(FBytes.size(), 3u);
    EXPECT_EQ(FBytes.substr(0, 3), "\xEF\xBB\xBF") << "UTF-8 with a byte-order mark";
    EXPECT_EQ(WideToUtf8(Utf8ToWide(FBytes)), FBytes) << "valid UTF-8 throughout";
    // The parser splits at CR LF alone, so a bare LF would join two lines into one text. Stops at
    // the first such place instead of reporting each one.
    for (size_t i = 0; i < FBytes.size(); ++i) {
        if (FBytes[i] != '\n') continue;
        ASSERT_TRUE(i > 0 && FBytes[i - 1] == '\r') << "every line ends in CR LF, offset " << i;
    }

    std::vector<std::string> names;
    for (const Section& s : FSections) names.push_back(s.Name);
    // Compared as a list, so order counts as well, and an added section must be entered here. The
    // numbers have gaps: 4, 6, 10 and 13 are not used.
    const std::vector<std::string> expected = {"[LANG0]", "[LANG1]", "[LANG2]", "[LANG3]",  "[LANG5]", "[LANG7]",
                                               "[LANG8]", "[LANG9]", "[LANG11]", "[LANG12]", "[LANG14]"};
    EXPECT_EQ(names, expected);
}

TEST_F(TranslationData, EverySectionHasTheSameNumbersAndPlaces)
{
    ASSERT_FALSE(FSections.empty());
    // English is the measure for the other sections. Its own section also goes through the loop,
    // which checks its numbering too.
    const std::map<int, std::string>& english = FById["[LANG1]"];
    ASSERT_EQ(english.size(), 276u) << "texts 0 to 275";
    for (const Section& s : FSections) {
        SCOPED_TRACE(s.Name);
        // Compares the list's size with the map's. A repeated English number would leave the map
        // at 276 but make the list 277, and fail here.
        ASSERT_EQ(s.Texts.size(), english.size()) << "no number missing or repeated";
        for (size_t i = 0; i < s.Texts.size(); ++i) {
            const auto& [id, text] = s.Texts[i];
            // With the count already equal, each number matching its position means 0 to 275 occur
            // once each and in order. Ends the test at the first shift, as the later pairs would
            // compare unrelated texts.
            ASSERT_EQ(id, static_cast<int>(i)) << "numbers ascend from 0 without gaps";
            const std::string& en = english.at(id);
            SCOPED_TRACE(id);
            EXPECT_FALSE(text.empty());
            // Order matters as well as number: "%s: %s MB" gives "ss", so a translation with a
            // single "%s" gives "s" and fails.
            EXPECT_EQ(Placeholders(text), Placeholders(en)) << text;
            EXPECT_EQ(LeadingBlanks(text), LeadingBlanks(en)) << "[" << text << "]";
            // Outer blanks belong to the text. English text 125, for example, ends in one blank,
            // so each translation of it must end in exactly one.
            EXPECT_EQ(TrailingBlanks(text), TrailingBlanks(en)) << "[" << text << "]";
        }
    }
}

TEST_F(TranslationData, TranslationsAreNotCopiesOfEnglish)
{
    const std::map<int, std::string>& english = FById["[LANG1]"];
    for (const Section& s : FSections) {
        // Compared with itself, English would match in all its texts and break the limit below.
        if (s.Name == "[LANG1]") continue;
        SCOPED_TRACE(s.Name);
        int same = 0;
        for (const auto& [id, text] : s.Texts) same += text == english.at(id);
        // Product names, "OK" and pure placeholder texts stay as they are.
        EXPECT_LT(same, 25);
    }
}

TEST_F(TranslationData, WordingFixedByTheInstaller)
{
    // A selection of the 276 texts, each tied to its number. A number missing from this table is
    // not checked for wording here.
    const std::map<int, const char*> english = {
        {0, "%s Installation Wizard"}, {1, "CAD Ornel"}, {2, "CAD Ornel Sorvin"}, {3, "CAD Ornel Demo"},
        {4, "CAD Pelta"}, {5, "CAD Ornel PRO"}, {6, "CAD Ornel PRO Demo"}, {19, "Question"}, {20, "Notice"},
        {22, "Cancel"}, {23, "Next"}, {25, "Finish"}, {59, "Selecting the target directory"}, {74, "Browse"},
        {77, "Installation successfully completed!"}, {125, "The amount of free space on disk "},
        {126, "%s: %s MB"}, {144, "The Tiles database"}, {145, "The Interior design database"},
        {146, "The Kitchen cabinets database"}, {147, "The Household appliances database"},
        {148, "The Wall elements database"}, {149, "The Materials and textures database"},
        {150, "Another database"}, {152, "Installation of %s database"}, {153, "Yes"}, {154, "No"},
        {155, "OK"}, {207, "The installation of the database"}, {208, "The installation of the databases"},
        {209, "The %s tiles database "}, {210, "The %s interior design database "},
        {211, "The %s cabinets database "}, {212, "The %s household appliances database "},
        {213, "The wall elements database"}, {214, "The materials database"},
        {215, "Welcome to the Installer of databases:"},
        {216, "Welcome to the Installer of the %s tile database."},
        {220, "Welcome to the Installer of the wall elements database."},
        {222, "Databases will be installed on your computer."},
        {224, "The installer does not contain any databases (it may be damaged)."},
        {225, "And other databases (%s)"}, {226, "Install"}, {227, "The program directory %s (%s)"},
        {228, "The directory of another detected program:"}, {229, "%s (%s)"},
        {230, "Directory selected manually:"},
        {233, "Please select a directory of a program, in which the database is to be installed:"},
        {235, "Please select a directory"}, {236, "Confirmation for overwriting"},
        {237, "This database already exists in the target directory:"},
        {238, "These databases already exist in the target directory:"},
        {239, "Being installed: %s, existing: %s"}, {240, "If you continue, it will be overwritten."},
        {241, "If you continue, they will be overwritten."},
        {242, "Are you sure you want to exit The Database Installer?"}, {243, "Welcome"},
        {244, "Copying the archive of: %s database"}, {246, "Installation progress"},
        {247, "The database will be installed on your computer."},
        {249, "Welcome to the Installer of the wall elements database %s."},
        {251, "The wall elements database %s"}, {252, "The materials database %s"},
    };
    // Indexing with [] makes an empty text for a missing number, so that shows as a mismatch under
    // its id and the loop goes on.
    for (const auto& [id, text] : english) EXPECT_EQ(FById["[LANG1]"][id], text) << id;

    // These are compared byte by byte with the UTF-8 resource, so this source must be compiled
    // with its narrow literals in UTF-8.
    const std::map<int, const char*> polish = {
        {144, "Baza danych płytek"}, {145, "Baza danych wnętrz"}, {146, "Baza danych szafek"},
        {147, "Baza danych AGD"},    {148, "Baza danych ścian"},  {149, "Baza danych materiałów"},
        {150, "Inna baza danych"},
    };
    for (const auto& [id, text] : polish) EXPECT_EQ(FById["[LANG0]"][id], text) << id;
}
