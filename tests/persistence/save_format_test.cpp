/*
 * Checks the stored form of a save from the outside in: the length-prefixed version and cipher
 * envelope, the CBOR record within, the version and type checks of the chain stages, and the
 * nesting scans that run ahead of parsing. The format and record tests round-trip a value first or
 * alongside feeding in altered or foreign bytes, and the exception type they expect tells which
 * check refused the input. The tests share no state and work on bytes built in memory, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "SaveTestSupport.h"
#include "shared/persistence/SaveChain.h"
#include "shared/persistence/SaveDataLimits.h"
#include "shared/persistence/SaveErrors.h"
#include "shared/persistence/SaveFileCodec.h"
#include "shared/persistence/SaveSerialization.h"

using namespace rampion;
using save_test::OtherRecord;
using save_test::SampleRecord;
using save_test::TestRecord;

namespace {

// Copies the characters with neither a terminator nor a length, so "1.0" gives three bytes.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Overwrites the four-byte count ahead of the version text, low byte first, and leaves the rest
// alone. The file is taken by value, so one encoded file can serve several counts. The cast to
// unsigned makes negative counts shift like plain bit patterns: -1 becomes four bytes of 0xFF. The
// file must hold at least four bytes.
std::vector<uint8_t> WithVersionCount(std::vector<uint8_t> file, int32_t count) {
    const uint32_t v = static_cast<uint32_t>(count);
    for (int i = 0; i < 4; ++i) file[static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    return file;
}

// A record without a class name of its own: it is stored under its qualified C++ name.
struct UnnamedRecord {
    // The default differs from the 7 the test stores, so a field lost on the way would show.
    int32_t level = 3;
};
// The generated to_json and from_json must sit in the record's own namespace, where the library
// finds them by argument-dependent lookup.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(UnnamedRecord, level)

}  // namespace

TEST(SaveFileFormat, StartsWithTheVersionFieldThenTheCipherEnvelope) {
    const auto plaintext = Bytes("some state");
    const auto file = EncodeSaveFile(plaintext, "1.0");

    // Four bytes of count plus three of text make the seven-byte head, with the count 3 stored low
    // byte first.
    const std::vector<uint8_t> head(file.begin(), file.begin() + 7);
    EXPECT_EQ(head, (std::vector<uint8_t>{0x03, 0x00, 0x00, 0x00, '1', '.', '0'}));
    // Between the head and the body lie two seed words of four bytes each, hence the 8. The body
    // is whole 16-byte blocks and is far longer than the ten bytes of plaintext, which alone would
    // fit in one block.
    const size_t body = file.size() - 7 - 8;
    EXPECT_EQ(body % 16, 0u);
    EXPECT_GE(body, 80u);

    const DecodedSaveFile decoded = DecodeSaveFile(file);
    EXPECT_EQ(decoded.version, "1.0");
    EXPECT_EQ(decoded.plaintext, plaintext);
}

TEST(SaveFileFormat, AnyVersionTextIsReadByTheSameChain) {
    // The last text has a non-ASCII letter: in UTF-8 it takes two bytes, so the stored count must
    // be in bytes, not characters.
    for (const std::string version : {"1.0", "2.7", "x", "version with ümlauts"}) {
        const auto file = EncodeSaveFile(Bytes("state"), version);
        const DecodedSaveFile decoded = DecodeSaveFile(file);
        EXPECT_EQ(decoded.version, version);
        EXPECT_EQ(decoded.plaintext, Bytes("state"));
    }
}

TEST(SaveFileFormat, VersionCountOfZeroOrBelowOrBeyondTheDataFails) {
    const auto file = EncodeSaveFile(Bytes("state"), "1.0");
    for (int32_t count : {0, -1, std::numeric_limits<int32_t>::min()}) {
        EXPECT_THROW(DecodeSaveFile(WithVersionCount(file, count)), InvalidOperationError) << count;
    }
    // A positive count passes the range check and fails when the text is read past the end, hence
    // the other exception type. The two-byte file below already ends inside the count itself.
    EXPECT_THROW(DecodeSaveFile(WithVersionCount(file, std::numeric_limits<int32_t>::max())),
                 EndOfStreamError);
    EXPECT_THROW(DecodeSaveFile(std::vector<uint8_t>{0x03, 0x00}), EndOfStreamError);
}

TEST(SaveFileFormat, EmptyVersionCannotBeWritten) {
    // A reader rejects a count of 0, so such a file would be lost.
    EXPECT_THROW(EncodeSaveFile(Bytes("state"), ""), InvalidOperationError);
}

TEST(SaveRecordSerialization, RecordsItsClassAndEveryFieldByNameAndType) {
    MemoryStream stream = SerializeRecord(SampleRecord());
    const nlohmann::json j = ParseSaveJson(stream.Bytes());

    // The stored name is the bare one, although the type lives in the save_test namespace;
    // renaming or moving the C++ type must not change it.
    EXPECT_EQ(j.at("$class"), "TestRecord");
    EXPECT_TRUE(j.at("coins").is_number_integer());
    EXPECT_TRUE(j.at("nickName").is_string());
    EXPECT_TRUE(j.at("sound").is_boolean());
    EXPECT_TRUE(j.at("volume").is_number_float());
    EXPECT_EQ(j.at("outfits"), nlohmann::json(SampleRecord().outfits));

    EXPECT_EQ(*DeserializeRecord<TestRecord>(stream), SampleRecord());
}

TEST(SaveRecordSerialization, ClassWithoutANameOfItsOwnUsesTheQualifiedClassName) {
    MemoryStream stream = SerializeRecord(UnnamedRecord{7});
    const std::string name = ParseSaveJson(stream.Bytes()).at("$class");
    // An unnamed namespace has no portable spelling, so the test looks for the class name within
    // the qualified name instead of comparing the whole.
    EXPECT_NE(name.find("UnnamedRecord"), std::string::npos) << name;
    EXPECT_EQ(DeserializeRecord<UnnamedRecord>(stream)->level, 7);
}

TEST(SaveRecordSerialization, AnotherClassOrForeignDataFailsToDeserialize) {
    MemoryStream other = SerializeRecord(OtherRecord{5});
    EXPECT_THROW(DeserializeRecord<TestRecord>(other), ClassCastError);

    // Well-formed CBOR with a matching field but no "$class" entry: the class check must refuse it
    // even though the field alone could fill the record.
    std::vector<uint8_t> classless;
    nlohmann::json::to_cbor(nlohmann::json{{"coins", 5}}, classless);
    MemoryStream noClass(classless);
    EXPECT_THROW(DeserializeRecord<OtherRecord>(noClass), ClassCastError);

    // A lone 0xff is a CBOR break with nothing open to close, so this fails in the parser and the
    // library's own exception comes through.
    MemoryStream garbage(Bytes("\xff\x01 not cbor"));
    EXPECT_THROW(DeserializeRecord<TestRecord>(garbage), nlohmann::json::exception);
}

TEST(SaveChains, VersionDecoderPicksTheRegisteredReaderElseTheDefault) {
    // Puts its own name before the bytes it was given, so the result shows both which reader ran
    // and where its input began.
    struct Tag : ISaveReader<MemoryStream, std::string> {
        explicit Tag(std::string name) : name(std::move(name)) {}
        std::string Read(MemoryStream& rest) override {
            return name + ":" + std::string(rest.Bytes().begin(), rest.Bytes().end());
        }
        std::string name;
    };
    VersionDecoder<std::string> decoder(std::make_unique<Tag>("default"));
    decoder.AddVersion("2.0", std::make_unique<Tag>("two"));
    // A duplicate version is refused and the first reader stays, which is why "2.0" still yields
    // "two" below.
    EXPECT_THROW(decoder.AddVersion("2.0", std::make_unique<Tag>("again")), InvalidOperationError);

    auto read = [&](const std::string& version) {
        MemoryStream stream;
        stream.WriteInt32(static_cast<int32_t>(version.size()));
        stream.Write(Bytes(version + "rest"));
        // Writing leaves the position at the end; the decoder reads from the current position, so
        // the stream is rewound first.
        stream.SetPosition(0);
        return decoder.Read(stream);
    };
    EXPECT_EQ(read("2.0"), "two:rest");
    EXPECT_EQ(read("1.0"), "default:rest");
}

TEST(SaveChains, TypedStagesRejectOtherTypesByName) {
    struct Doubler : TypedSaveEncoder<int> {
        std::any Encode(const int& input) override { return input * 2; }
    };
    Doubler doubler;
    // The call has to go through the untyped interface. On Doubler itself, Encode(2.5) would
    // compile as an int conversion and quietly double 2, and the type check would not run.
    ISaveEncoder& untyped = doubler;
    EXPECT_EQ(std::any_cast<int>(untyped.Encode(21)), 42);
    try {
        untyped.Encode(2.5);
        ADD_FAILURE() << "a double passed as an int";
    } catch (const std::invalid_argument& e) {
        // The message must use readable type names, not the implementation-defined text of typeid.
        EXPECT_STREQ(e.what(), "invalid type double expected int");
    }
}

TEST(SaveChains, SliceSharesTheBufferFromThePosition) {
    MemoryStream stream(Bytes("abcdef"));
    stream.SetPosition(2);
    EXPECT_EQ(stream.Remaining(), 4u);
    // The slice counts from its own start: its index 0 is index 2 of the parent, so writing 'X'
    // there replaces the 'c'. It covers the four bytes "cdef" and starts at position 0 whatever
    // the parent's position is.
    MemoryStream slice = stream.Slice();
    EXPECT_EQ(slice.Length(), 4u);
    EXPECT_EQ(slice.Position(), 0u);
    slice.MutableBytes()[0] = 'X';
    EXPECT_EQ(stream.ToArray(), Bytes("abXdef"));
    slice.SetPosition(4);
    // A slice cannot grow the shared buffer: at position 4 of 4 even one more byte is refused.
    EXPECT_THROW(slice.Write(Bytes("g")), std::length_error);
}

// --- Bounds before parsing -------------------------------------------------------------------

// Each case is CBOR that nests `depth` levels; at most kMaxSaveNesting levels are accepted.
TEST(SaveDataLimits, CborNestingIsMeasuredBeforeParsing) {
    // Repeats the head and then adds the tail once. For example, {0x81} twice followed by {0x80}
    // is an array in an array around an empty one, three levels deep.
    auto repeat = [](std::vector<uint8_t> head, size_t times, std::vector<uint8_t> tail) {
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < times; ++i) bytes.insert(bytes.end(), head.begin(), head.end());
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    // Seventy levels exceed the limit of 64, and these arrays carry no length, so the scan has to
    // follow the breaks.
    std::vector<uint8_t> indefinite = repeat({0x9f}, 70, {});  // indefinite arrays, closed by breaks
    indefinite.insert(indefinite.end(), 70, 0xff);
    struct Case {
        const char* what;
        std::vector<uint8_t> cbor;
        bool accepted;
    };
    const size_t limit = static_cast<size_t>(kMaxSaveNesting);
    // The innermost empty array or map counts as a level: limit - 1 wrappers around 0x80 make
    // exactly 64, one more makes 65. A plain integer adds none, so the tag case needs limit + 1
    // tags. The cut-off array announces 2147483647 items and holds one; it passes because the scan
    // judges depth and leaves incomplete data to the parser.
    const std::vector<Case> cases = {
        {"arrays at the limit", repeat({0x81}, limit - 1, {0x80}), true},
        {"arrays one beyond", repeat({0x81}, limit, {0x80}), false},
        {"a million arrays", repeat({0x81}, 1'000'000, {0x80}), false},
        {"maps one beyond", repeat({0xa1, 0x61, 'k'}, limit, {0xa0}), false},
        {"indefinite arrays", indefinite, false},
        {"tags one beyond", repeat({0xc6}, limit + 1, {0x01}), false},
        // Wide but flat: siblings close before the next opens, so depth stays 2.
        {"many flat siblings", repeat({0x98, 0xc8}, 1, repeat({0x81, 0x01}, 200, {})), true},
        // Bytes inside strings are not item heads: 100 bytes of 0x81 in a byte string, two items in
        // an array of 24 bit length, a text string with a 2-byte length.
        {"heads inside strings", repeat({0x82, 0x58, 100}, 1, repeat({0x81}, 100, {0x79, 0x00, 0x02, 0x81, 0x81})), true},
        {"a cut-off array", {0x9a, 0x7f, 0xff, 0xff, 0xff, 0x01}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.accepted) {
            EXPECT_NO_THROW(CheckCborNesting(c.cbor));
        } else {
            EXPECT_THROW(CheckCborNesting(c.cbor), InvalidOperationError);
        }
    }
    // A real record passes, and the parser is guarded by the scan.
    EXPECT_NO_THROW(CheckCborNesting(SerializeRecord(SampleRecord()).Bytes()));
    const auto deep = save_test::DeepRecordCbor("TestRecord", "outfits", 1'000'000);
    // Catching the scan's own exception, not a parser error, proves the check came before the
    // recursive parse.
    try {
        ParseSaveJson(deep);
        FAIL() << "a record a million levels deep was parsed";
    } catch (const InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "The stored record nests deeper than 64 levels: not a save record");
    }
}

TEST(SaveDataLimits, JsonNestingIgnoresBracketsInStrings) {
    struct Case {
        const char* what;
        std::string json;
        bool accepted;
    };
    const size_t limit = static_cast<size_t>(kMaxSaveNesting);
    // In the string case the escaped quote keeps the string open and the escaped backslash lets
    // the next quote close it. Counting the twelve brackets inside would leave 12 levels open
    // before the 63 real ones, 75 in all, and wrongly refuse it. In the last case 100 stray
    // closers must leave the depth at 0; if it sank to -100, the 65 openers would only reach -35
    // and pass.
    const std::vector<Case> cases = {
        {"at the limit", std::string(limit, '[') + std::string(limit, ']'), true},
        {"one beyond", std::string(limit + 1, '[') + std::string(limit + 1, ']'), false},
        {"a million objects", "{\"GameData\":" + std::string(1'000'000, '{'), false},
        {"brackets in strings", R"({"NickName":"[[[[\"[[[[{{{{\\"})" + std::string(limit - 1, '[') +
                                    std::string(limit - 1, ']'), true},
        {"closers do not go below zero", std::string(100, ']') + std::string(limit + 1, '['), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.accepted) {
            EXPECT_NO_THROW(CheckJsonNesting(c.json));
        } else {
            EXPECT_THROW(CheckJsonNesting(c.json), InvalidOperationError);
        }
    }
}
