// The chain itself: parts and their return values, the end-of-text marker
// through modules, and whole blocks against the plain one-byte path.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/UmqConvModule.h"
#include "text/UmqKcvDecoder.h"
#include "text/UmqKcvEncoder.h"
#include "kcv_reference_chain.h"
#include "kcv_test_util.h"

using zvtest::feed;
using zvtest::hex;
using zvtest::ListDecoder;
using zvtest::PassModule;

namespace {

// Turns the end marker into an invalid character.
class SpoilEndModule : public UmqConvModule {
public:
  UmqKcvChar* convert(UmqKcvChar* c) override {
    // Other characters pass unchanged, so only the signal that closes an encoder's run is lost.
    if (c->set == UMQ_SET_END) c->set = UMQ_SET_INVALID;
    return c;
  }
};

// One conversion as a set of factories. Two chains are built from each recipe and each needs
// decoder, module and encoder objects of its own, so the recipe holds functions rather than
// finished parts.
struct Recipe {
  const char* name;
  // A captureless lambda converts to this pointer only if its return type matches exactly, hence
  // the casts to the base class in the table.
  UmqKcvDecoder* (*decoder)();
  void (*modules)(UmqKcvChain&);
  UmqKcvEncoder* (*encoder)();
  const char* alphabet;  // bytes the random inputs are made of
};

// Builds the same conversion in two forms. With reference set, the wrapped decoder and the extra
// module change no character but keep the chain on its plain path, so any difference in output
// comes from the faster path.
void build(UmqKcvChain& chain, const Recipe& r, bool reference) {
  chain.setDecoder(reference ? new ListDecoder(r.decoder()) : r.decoder());
  r.modules(chain);
  if (reference) chain.addModule(new PassModule);
  chain.setEncoder(r.encoder());
}

const Recipe kRecipes[] = {
    {"SJIS to UTF-8", [] { return static_cast<UmqKcvDecoder*>(new UmqKcvDecoder_SJIS); },
     [](UmqKcvChain& c) { c.addModule(new Umq_SJISNtoUCS); },
     [] { return static_cast<UmqKcvEncoder*>(new UmqKcvEncoder_UCS(8)); },
     "82 A0 88 9F B1 87 40 FA 40 ED 40 81 5C 0A 41 7F 80 A0 FD FF 40 FC"},
    {"EUC to SJIS", [] { return static_cast<UmqKcvDecoder*>(new UmqKcvDecoder_EUC); },
     [](UmqKcvChain& c) {
       // The order matters: each module expects the code the one before it produced, here EUC to
       // JIS to Unicode to Shift_JIS.
       c.addModule(new Umq_EUCtoJIS);
       c.addModule(new Umq_JIStoUCS(1));
       c.addModule(new Umq_UCStoSJISN(0));
     },
     [] { return static_cast<UmqKcvEncoder*>(new UmqKcvEncoder_SJIS); },
     "A4 A2 B0 A1 8E B1 8F A2 B7 AD A1 F9 A1 0A 41 80 FF E0"},
    {"JIS to UTF-16", [] { return static_cast<UmqKcvDecoder*>(new UmqKcvDecoder_JIS); },
     [](UmqKcvChain& c) { c.addModule(new Umq_JIStoUCS(1)); },
     [] { return static_cast<UmqKcvEncoder*>(new UmqKcvEncoder_UCS(16, 1)); },
     "1B 24 42 28 4A 49 2D 44 4E 7E 0E 0F 21 22 30 2D 79 0A 8E 8F A4 E9 7F"},
    {"UTF-8 to SJIS", [] { return static_cast<UmqKcvDecoder*>(new UmqKcvDecoder_UCS(8)); },
     [](UmqKcvChain& c) { c.addModule(new Umq_UCStoSJISN(0)); },
     [] { return static_cast<UmqKcvEncoder*>(new UmqKcvEncoder_SJIS); },
     "E3 81 82 E2 85 B0 F0 9F 98 80 C2 A5 41 0A BF FE"},
    {"UTF-16 to UTF-7", [] { return static_cast<UmqKcvDecoder*>(new UmqKcvDecoder_UCS(16, 1)); },
     [](UmqKcvChain&) {},
     [] { return static_cast<UmqKcvEncoder*>(new UmqKcvEncoder_UCS(7)); },
     "FF FE 41 00 2B 3D D8 DE 30 42 0A"},
    {"UTF-7 to UCS-4", [] { return static_cast<UmqKcvDecoder*>(new UmqKcvDecoder_UCS(7)); },
     [](UmqKcvChain&) {},
     [] { return static_cast<UmqKcvEncoder*>(new UmqKcvEncoder_UCS(0)); },
     "2B 2D 4D 45 49 41 32 44 33 65 2E 20"},
    {"UCS-4 to UTF-8", [] { return static_cast<UmqKcvDecoder*>(new UmqKcvDecoder_UCS(0)); },
     [](UmqKcvChain&) {},
     [] { return static_cast<UmqKcvEncoder*>(new UmqKcvEncoder_UCS(8)); },
     "00 00 FE FF 01 F6 30 42 FF"},
};

}  // namespace

TEST(KcvChain, Parts) {
  UmqKcvChain chain;
  char out[8];
  int offset = 0;
  // Without a decoder and an encoder, convert answers -1 and the largest output is 0.
  EXPECT_EQ(chain.convert('A', out, &offset), -1);
  EXPECT_EQ(chain.getMaxOutput(), 0);
  EXPECT_EQ(chain.addModule(nullptr), -1);
  auto* first = new UmqKcvDecoder_SJIS;
  EXPECT_EQ(chain.setDecoder(first), nullptr);
  EXPECT_EQ(chain.convert('A', out, &offset), -1);  // no encoder yet
  auto* second = new UmqKcvDecoder_EUC;
  // The setter hands back the part it replaces, and the caller must then delete it. The first call
  // returned null because there was nothing to replace.
  EXPECT_EQ(chain.setDecoder(second), first);
  delete first;
  EXPECT_EQ(chain.setEncoder(new UmqKcvEncoder_UCS(8)), nullptr);
  EXPECT_EQ(chain.addModule(new Umq_EUCtoJIS), 0);
  EXPECT_EQ(chain.addModule(new Umq_JIStoUCS(1)), 0);
  EXPECT_EQ(chain.getMaxOutput(), 8);
  // The bytes A4 A2 become JIS 0x2422, then U+3042, then three bytes of UTF-8.
  EXPECT_EQ(feed(chain, hex("A4 A2")), hex("E3 81 82"));
  std::string block;
  // The literal is split because "\xA2A" would be read as one hex escape that swallows the letter.
  chain.convertBlock(reinterpret_cast<const unsigned char*>("\xA4\xA2" "A"), 3, &block);
  EXPECT_EQ(block, hex("E3 81 82 41"));
  UmqKcvEncoder* old = chain.setEncoder(new UmqKcvEncoder_SJIS);
  EXPECT_EQ(old->getMaxBytes(), 8);
  delete old;
  EXPECT_EQ(chain.getMaxOutput(), 2);
}

TEST(KcvChain, EndMarkerSurvivesModules) {
  // The module makes the end marker invalid; the chain puts a new one
  // behind it, so the UTF-7 encoder still closes its run.
  UmqKcvChain chain;
  // A module may be added after the encoder; it still runs between decoder and encoder.
  chain.setDecoder(new UmqKcvDecoder_UCS(8));
  chain.setEncoder(new UmqKcvEncoder_UCS(7));
  chain.addModule(new SpoilEndModule);
  EXPECT_EQ(feed(chain, hex("E3 81 82"), true), "+MEI-");
}

TEST(KcvChain, BlocksMatchOneByteAtATime) {
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(20261216);
  for (const Recipe& r : kRecipes) {
    SCOPED_TRACE(r.name);
    const std::string alphabet = hex(r.alphabet);
    UmqKcvChain fast, reference;
    build(fast, r, false);
    build(reference, r, true);
    // Many short texts fed to the same two chains, so that state carries
    // from one text to the next as in the string converter.
    for (int text = 0; text < 300; ++text) {
      // Lengths run from 0 to 39, so empty texts occur too and must leave the state alone.
      std::string in(random() % 40, '\0');
      for (char& c : in) c = alphabet[random() % alphabet.size()];
      std::string got;
      // Odd texts go in as a block and even ones byte by byte through the same chain. A lead byte
      // left over by one way must therefore be picked up by the other.
      if (text % 2) {
        fast.convertBlock(reinterpret_cast<const unsigned char*>(in.data()), in.size(), &got);
      } else {
        got = feed(fast, in);
      }
      const std::string want = feed(reference, in);
      // Stops at the first mismatch, since the two chains may hold different state from then on.
      ASSERT_EQ(zvtest::toHex(got), zvtest::toHex(want)) << "text " << text << ": "
                                                         << zvtest::toHex(in);
    }
    // The end of text flushes whatever the last text left unfinished, and that must match as well.
    EXPECT_EQ(feed(fast, "", true), feed(reference, "", true));
  }
}
