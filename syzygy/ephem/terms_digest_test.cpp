/*
 * Tests the digest code. SHA-256 known answers are computed in one call and again fed in pieces of
 * 1, 7, 63 and 65 bytes. The two-line digest text round-trips, and several malformed texts are
 * refused. The generated pair agrees with the PLANETS.SUM beside it.
 */
#include "syzygy/ephem/internal/terms_digest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// FIPS 180-4 examples, and messages whose padding falls on each side of a
// block boundary (55, 56 and 64 bytes) fed in pieces of every size.
TEST(TermsDigest, Sha256KnownAnswers) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.size());
    EXPECT_EQ(syzygy::sha256_hex(c.message), c.digest);
    for (std::size_t piece : {1u, 7u, 63u, 65u}) {
      // The million-byte message skips the 1- and 7-byte pieces and is fed only in pieces of 63
      // and 65.
      if (c.message.size() > 5000 && piece < 63) continue;
      syzygy::Sha256 s;
      for (std::size_t at = 0; at < c.message.size(); at += piece)
        s.update(c.message.data() + at, std::min(piece, c.message.size() - at));
      const auto d = s.finish();
      std::string hex;
      // Builds the hex here independently of the hex helper, in lowercase like the expected
      // strings.
      for (unsigned char b : d) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
      EXPECT_EQ(hex, c.digest) << "in pieces of " << piece;
    }
  }
}

TEST(TermsDigest, DigestFileForm) {
  const std::string a(64, 'a'), b(64, '0');
  const std::string text = syzygy::terms_digest_text(a, b);
  EXPECT_EQ(text, a + "  PLANETS.NDX\n" + b + "  PLANETS.DAT\n");
  const auto parsed = syzygy::parse_terms_digest(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->index_hex, a);
  EXPECT_EQ(parsed->terms_hex, b);
  // Refused texts: empty, missing the last newline, an extra newline, lines swapped, uppercase
  // digits, and a single space before a name.
  for (const std::string& bad : {std::string(), text.substr(0, text.size() - 1), text + "\n",
                                b + "  PLANETS.DAT\n" + a + "  PLANETS.NDX\n",  // swapped lines
                                std::string(64, 'A') + "  PLANETS.NDX\n" + b + "  PLANETS.DAT\n",
                                a + " PLANETS.NDX\n" + b + "  PLANETS.DAT\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(syzygy::parse_terms_digest(bad));
  }
}

// The generated pair matches the digest file written beside it.
TEST(TermsDigest, GeneratedPairMatchesItsDigestFile) {
  const std::string dir = SYZYGY_TERMS_DIR;
  std::FILE* ndx = std::fopen((dir + "/PLANETS.NDX").c_str(), "rb");
  std::FILE* dat = std::fopen((dir + "/PLANETS.DAT").c_str(), "rb");
  ASSERT_TRUE(ndx && dat);
  // The test opens the pair and passes in the handles; check_terms_digest only reads them, so the
  // test closes them afterward.
  const syzygy::DigestCheck d =
      syzygy::check_terms_digest(ndx, dir + "/PLANETS.NDX", dat, dir + "/PLANETS.DAT", dir + "/PLANETS.SUM");
  EXPECT_TRUE(d.present);
  EXPECT_EQ(d.fault, std::nullopt);
  std::fclose(ndx);
  std::fclose(dat);
}

}  // namespace
