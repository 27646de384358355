// Conformance over real files of the shared corpus, and quillex on the files the fixtures build,
// exactly as a user runs it. The corpus cases skip when the corpus is not there.
#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>

#include "cli/zorQuillexCli.h"
#include "zorRiffFixtures.h"
#include "zorRiffTestUtil.h"
#include "zorTestCorpus.h"

namespace zor {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace test;

class RiffQuillex : public RiffTest {
 protected:
  // quillex FILE -o FOLDER: gives the exit code; the output folder's pages are read back.
  int Run(const std::string& AFile, const std::string& AFolder, std::string* AList = nullptr) {
    // With AList, listing mode runs and its standard output, one tab name per line, is handed
    // back. Otherwise quillex writes its pages into AFolder.
    std::ostringstream out, err;
    const int code = AList ? RunQuillex({"--list", AFile}, out, err, false)
                           : RunQuillex({AFile, "-o", AFolder}, out, err, false);
    if (AList) *AList = out.str();
    return code;
  }
  static std::string Corpus(const char* AName) { return std::string(ZOR_PUBLIC_CORPUS) + "/" + AName; }
  // Every page quillex wrote, joined.
  static std::string Pages(const std::string& AFolder) {
    std::string all;
    // Skips index.html and any file that is not HTML. The directory walk has no fixed order, so
    // callers only search the joined text.
    for (auto& entry : std::filesystem::directory_iterator(AFolder))
      if (entry.path().filename() != "index.html" && entry.path().extension() == ".html")
        all += ReadTextFile(entry.path().string());
    return all;
  }
};

TEST_F(RiffQuillex, TheCorpusVideosSoundsAndPicturesShowTheirChunkTreesAndInfoTexts) {
  ZOR_CORPUS_OR_SKIP(ZOR_PUBLIC_CORPUS);
  const struct {
    const char* File;
    const char* Tab;
    std::vector<const char*> Texts;
  } cases[] = {
      {"RIFF.avi",
       "RIFF-AVI ",
       {"LIST-hdrl", "avih", "LIST-strl", "strh", ";Software<", ">CanonMVI01<", ";DateTime digitized<",
        "Mon Mar 10 15:04:43 2003", "LIST-movi", "LIST-Tdat"}},
      {"RIFF.wav", "RIFF-WAVE", {"fmt ", ";Info<", ";Date creation<", ">2005-08-08<", "LIST-exif"}},
      {"Pentax.avi", "RIFF-AVI ", {"LIST-odml", "dmlh", "2009/10/27 12:14:34", ">PENTAX K-x", ";JUNK<"}},
      {"RIFF.webp", "RIFF-WEBP", {"VP8X", "ALPH", "VP8 ", "EXIF", "XMP "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    std::string list;
    ASSERT_EQ(Run(Corpus(c.File), "", &list), 0);
    // One line in the listing means the file gives one tab.
    EXPECT_EQ(list, std::string(c.Tab) + "\n");
    ScratchFolder out;
    ASSERT_EQ(Run(Corpus(c.File), out.Path()), 0);
    const std::string pages = Pages(out.Path());
    // A leading ';' matches the end of the &nbsp; indent and a trailing '<' matches the next tag,
    // so such a text must fill its cell exactly.
    for (const char* text : c.Texts) EXPECT_THAT(pages, HasSubstr(text));
  }
  std::string list;
  EXPECT_EQ(Run(Corpus("ICO.ico"), "", &list), 1) << "icon files are no file class of the registry";
}

TEST_F(RiffQuillex, TheFixturesCursorAndPaletteShowEverything) {
  ScratchFolder files;
  // The fixtures are written to scratch files, so quillex reads them from disk just as it reads a
  // user's files.
  const std::string cursor = files.Write("frames.ani", test::AnimatedCursor(3));
  const std::string palette = files.Write("colours.pal", test::RiffPalette(20));
  std::string list;
  ASSERT_EQ(Run(cursor, "", &list), 0);
  EXPECT_EQ(list, "RIFF-ACON\n");
  ASSERT_EQ(Run(palette, "", &list), 0);
  EXPECT_EQ(list, "RIFF-PAL \n");

  ScratchFolder out;
  ASSERT_EQ(Run(cursor, out.Path()), 0);
  const std::string pages = Pages(out.Path());
  for (const char* text : {";Header<", "<td>Frame rate</td><td>10/60 sec</td>", ";Rate<", "5, 10, 15",
                           ";Sequence<", "2, 1, 0", ";Icons<", ">Zor cursor<"})
    EXPECT_THAT(pages, HasSubstr(text));
  size_t pictures = 0;
  // Pictures land in the img folder of the output; out.Path() already ends with a separator.
  for (auto& entry : std::filesystem::directory_iterator(out.Path() + "img"))
    if (entry.path().extension() == ".png") ++pictures;
  EXPECT_EQ(pictures, 3u) << "one picture per frame";

  ScratchFolder palOut;
  ASSERT_EQ(Run(palette, palOut.Path()), 0);
  // The last cell of the second palette row, entry 19, closing its table row.
  EXPECT_THAT(Pages(palOut.Path()), HasSubstr("<td style=\"background-color: #39EC85\"></td></tr>"));
}

TEST_F(RiffQuillex, AFormTypeOfControlAndNonAsciiBytesGivesAReadableTabAndFileName) {
  ScratchFolder files;
  const std::string odd =
      files.Write("odd.riff", RiffFile(std::string_view("\x07\xFF<&", 4), {RiffChunk("data", Bytes(2))}));
  std::string list;
  ASSERT_EQ(Run(odd, "", &list), 0);
  // The control byte and 0xFF become \x escapes and '&' becomes \x26, while '<' stays as itself;
  // in the HTML that '<' then turns into &lt;.
  EXPECT_EQ(list, "RIFF-\\x07\\xFF<\\x26\n");
  ScratchFolder out;
  ASSERT_EQ(Run(odd, out.Path()), 0);
  const std::string index = ReadTextFile(out.Path() + "index.html");
  EXPECT_THAT(index, HasSubstr(">RIFF-\\x07\\xFF&lt;\\x26</a>"));
  EXPECT_THAT(Pages(out.Path()), HasSubstr("<h1>RIFF-\\x07\\xFF&lt;\\x26</h1>"));
}

}  // namespace
}  // namespace zor
