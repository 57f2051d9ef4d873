// Damaged, truncated and foreign files: each a clear error 1004 naming the
// file and what is wrong, never a crash or a half-read workbook.
#include "platform/xls/container.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/runtime/error.h"
#include "platform/xls/internal.h"
#include "platform/xls/xls.h"
#include "tests/platform/xls/fixture.h"

namespace tally::xls {
namespace {

namespace fs = std::filesystem;

std::string temp_path(const std::string& name) {
  auto dir = fs::temp_directory_path() / "tally-xls-damaged";
  fs::create_directories(dir);
  return (dir / name).string();
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint16_t u16_at(const std::vector<uint8_t>& s, size_t at) {
  return uint16_t(s[at] | s[at + 1] << 8);
}

// The offset of the first record with `id` (its header) in a stream.
size_t find_record(const std::vector<uint8_t>& s, uint16_t id, size_t from = 0) {
  for (size_t at = from; at + 4 <= s.size(); at += 4 + u16_at(s, at + 2))
    if (u16_at(s, at) == id) return at;
  return std::string::npos;
}

std::vector<uint8_t> good_stream() { return detail::workbook_bytes(testing::full_workbook()); }

struct Case {
  const char* name;
  std::function<void(const std::string&)> make;
  const char* message;  // a part of the description
};

TEST(XlsDamaged, EachKindOfDamageIsAClearError) {
  const Case cases[] = {
      {"empty.xls", [](auto& p) { write_file(p, {}); }, "no OLE2 compound file"},
      {"random.xls",
       [](auto& p) {
         std::mt19937 gen(7);
         std::vector<uint8_t> b(4096);
         for (auto& x : b) x = uint8_t(gen());
         write_file(p, b);
       },
       "no OLE2 compound file"},
      {"header-only.xls",
       [](auto& p) {
         std::vector<uint8_t> b = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
         b.resize(600, 0xFF);
         write_file(p, b);
       },
       "damaged compound file"},
      {"bad-fat.xls",
       [](auto& p) {
         // The first sector of the allocation table points nowhere.
         detail::write_compound_file(p, good_stream());
         std::ifstream in(p, std::ios::binary);
         std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
         b[0x4C] = 0x55;
         b[0x4D] = 0x54;
         b[0x4E] = 0xFF;
         b[0x4F] = 0xFF;
         write_file(p, b);
       },
       "damaged compound file"},
      {"cut-file.xls",
       [](auto& p) {
         // A large stream in big blocks, the file's second half gone.
         auto s = good_stream();
         s.insert(s.end() - 4, 20000, 0);
         detail::write_compound_file(p, s);
         std::ifstream in(p, std::ios::binary);
         std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
         b.resize(b.size() / 2);
         write_file(p, b);
       },
       "damaged compound file"},
      {"stream-size.xls",
       [](auto& p) {
         // The directory claims a stream larger than its blocks.
         detail::write_compound_file(p, good_stream());
         std::ifstream in(p, std::ios::binary);
         std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
         const char16_t* name = u"Workbook";
         for (size_t i = 0; i + 128 <= b.size(); i += 128) {
           bool hit = true;
           for (int k = 0; k < 8 && hit; ++k)
             hit = b[i + 2 * k] == uint8_t(name[k]) && b[i + 2 * k + 1] == 0;
           if (hit) {  // 4,000 bytes, more than its chain of small blocks holds
             b[i + 120] = 0xA0;
             b[i + 121] = 0x0F;
           }
         }
         write_file(p, b);
       },
       "the Workbook stream is damaged"},
      {"no-workbook.xls",
       [](auto& p) {
         // A compound file whose one stream has another name.
         detail::write_compound_file(p, good_stream());
         std::ifstream in(p, std::ios::binary);
         std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
         const char16_t* name = u"Workbook";
         for (size_t i = 0; i + 16 <= b.size(); ++i) {
           bool hit = true;
           for (int k = 0; k < 8 && hit; ++k)
             hit = b[i + 2 * k] == uint8_t(name[k]) && b[i + 2 * k + 1] == 0;
           if (hit) b[i] = 'X';
         }
         write_file(p, b);
       },
       "no Workbook stream"},
      {"truncated.xls",
       [](auto& p) {
         auto s = good_stream();
         s.resize(find_record(s, 0x00FC) + 30);  // inside the shared strings
         detail::write_compound_file(p, s);
       },
       ""},
      {"long-record.xls",
       [](auto& p) {
         auto s = good_stream();
         size_t at = find_record(s, 0x0031);  // the first FONT
         s[at + 2] = 0xFF;
         s[at + 3] = 0xFF;
         detail::write_compound_file(p, s);
       },
       "beyond the end of the stream"},
      {"sheet-offset.xls",
       [](auto& p) {
         auto s = good_stream();
         size_t at = find_record(s, 0x0085);
         s[at + 4 + 3] = 0x7F;  // the stream offset of the first sheet
         detail::write_compound_file(p, s);
       },
       "beyond the end of the stream"},
      {"string-index.xls",
       [](auto& p) {
         auto s = good_stream();
         size_t at = find_record(s, 0x00FD);
         s[at + 4 + 9] = 0x40;
         detail::write_compound_file(p, s);
       },
       "shared string that does not exist"},
      {"short-font.xls",
       [](auto& p) {
         auto s = good_stream();
         size_t at = find_record(s, 0x0031);
         s[at + 2] = 6;  // a FONT of six bytes, the rest read as records
         detail::write_compound_file(p, s);
       },
       ""},
      {"biff5.xls",
       [](auto& p) {
         auto s = good_stream();
         s[4] = 0x00;
         s[5] = 0x05;
         detail::write_compound_file(p, s);
       },
       "not a BIFF8"},
  };
  for (const Case& c : cases) {
    std::string path = temp_path(c.name);
    c.make(path);
    // The compound-file library's complaints must not reach the console.
    ::testing::internal::CaptureStderr();
    try {
      read(path);
      ADD_FAILURE() << c.name << " was read";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), 1004) << c.name;
      EXPECT_NE(e.description().find(path), std::string::npos) << e.description();
      EXPECT_NE(e.description().find(c.message), std::string::npos) << e.description();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.name;
  }
}

TEST(XlsDamaged, MissingFileIsAClearError) {
  try {
    read(temp_path("does-not-exist.xls"));
    FAIL();
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), 1004);
    EXPECT_NE(e.description().find("does-not-exist.xls"), std::string::npos);
  }
}

TEST(XlsDamaged, EveryTruncationOfTheStreamIsAClearError) {
  // Whatever the cut, the last sheet loses its EOF record: never a crash,
  // never a workbook read in part.
  auto s = good_stream();
  std::string path = temp_path("cut.xls");
  for (size_t n = 0; n < s.size(); n += 7) {
    detail::write_compound_file(path, std::vector<uint8_t>(s.begin(), s.begin() + n));
    try {
      read(path);
      ADD_FAILURE() << "a stream cut at " << n << " was read";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), 1004);
    }
  }
}

}  // namespace
}  // namespace tally::xls
