// Writes the seed corpus of every fuzz target: <dir>/<target>/<name>, each a
// valid input made by the project's own writers.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/net/CommandRecords.h"
#include "framework/shell/LaunchRecord.h"
#include "game/GameMessages.h"
#include "tools/packbuilder/PackBuilder.h"
#include "tools/peer/FrameworkMessages.h"
#include "fuzz/ChatSeeds.h"
#include "fuzz/ImageSeeds.h"
#include "framework/shell/LayoutSamples.h"
#include "tools/kit/Phrases.h"
#include "tools/kit/Texts.h"
#include "tools/roomdata/RoomDataWriter.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Set once by main before the first seed is written. It is a global because the sinks handed to
// the image seeds are plain function pointers, whose lambdas cannot capture a path.
std::filesystem::path g_root;

// Creates the target's directory with its parents when missing, then writes the bytes as they are:
// binary mode keeps newline bytes from being translated. A file of the same name is overwritten,
// so names must differ within a target. A file that cannot be opened is skipped.
void Seed(const char* target, const std::string& name, const Bytes& bytes)
{
    auto dir = g_root / target;
    std::filesystem::create_directories(dir);
    if (FILE* f = std::fopen((dir / name).c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Lets the writer fill a buffer of the largest payload, then cuts it to what the stream consumed,
// so the result holds the record without trailing zeros. The parameter is a plain function
// pointer: a lambda passed here must not capture.
Bytes Written(void (*write)(PacketStream&))
{
    Bytes buffer(kMaxReceivedPayload);
    PacketStream ps;
    ps.InitWrite(buffer.data(), buffer.size());
    write(ps);
    buffer.resize(ps.Consumed());
    return buffer;
}

// Puts the selector byte in front of the payload. In the resources target, for example, bit 0 of
// that byte sends the rest to the list reader (0) or the script reader (1).
Bytes Tagged(uint8_t tag, const Bytes& payload)
{
    // The braces make one element with the value of tag; parentheses would make tag zero bytes
    // instead.
    Bytes out{tag};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

void CommandSeeds()
{
    // Twelve selector values with three lengths of zeros give 36 seeds, named like "zero-3-16".
    // Length 0 leaves the selector byte alone in the file.
    for (uint8_t reader = 0; reader < 12; ++reader)
        for (size_t n : {0u, 16u, 300u})
            Seed("commands", "zero-" + std::to_string(reader) + "-" + std::to_string(n), Tagged(reader, Bytes(n)));
    // Selector 3 also gets a well-formed chat record, beside the zero payloads that the loop gave
    // it.
    Seed("commands", "chat", Tagged(3, Written([](PacketStream& ps) {
             WriteChatRecord(ps, 1, 0xFF00FF00u, 7, 8, "hello");
         })));
    Seed("commands", "game", Tagged(9, Written([](PacketStream& ps) {
             const uint8_t data[4] = {1, 2, 3, 4};
             WriteGameMessage(ps, GM_TRUST, data, sizeof data);
         })));
}

// Encodes a value-initialised message into exactly kLength bytes. The buffer must have that size
// beforehand, because the encoder gets only a pointer to it.
template <typename Msg>
void GameMessageSeed(const char* name)
{
    Msg msg{};
    Bytes out(Msg::kLength);
    EncodeGameMessage(msg, out.data());
    Seed("game_messages", name, out);
}

// Copies by the string's length and not up to a terminator, so the zero bytes inside archives and
// face seeds survive.
Bytes FromText(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// One connection record: command, length, payload (the harness frames and
// enciphers it).
void AppendRecord(Bytes& out, uint16_t command, const Bytes& payload)
{
    // Command and length go out low byte first whatever the machine's byte order: 0x0102 becomes
    // 02 01.
    out.push_back(static_cast<uint8_t>(command));
    out.push_back(static_cast<uint8_t>(command >> 8));
    // The length has two bytes, so a payload must stay below 65536 bytes to match it. 24 bytes
    // give 18 00, and 300 bytes give 2C 01.
    out.push_back(static_cast<uint8_t>(payload.size()));
    out.push_back(static_cast<uint8_t>(payload.size() >> 8));
    out.insert(out.end(), payload.begin(), payload.end());
}

void ConnectionSeeds()
{
    // The vector starts with one leading byte that belongs to no record; the records follow it
    // directly.
    Bytes handshake{0x80};
    AppendRecord(handshake, CMDT_ENCRYPTVER, {1, 0, 0, 0});
    AppendRecord(handshake, CMDT_RESPCHECKCLIENTVER, {0, 0, 0, 0});
    AppendRecord(handshake, CMDT_RESP_PLAYERCONNECT, {0});
    Seed("connection", "handshake", handshake);

    Bytes game{0x81};
    const uint16_t commands[] = {CMDT_CHATMSG, CMDT_POPUPMSGBOX, CMDT_RESPVIPKICKUSER, CMDT_RESPPLAYERPROPSDATA,
                                 CMDT_RESPUSEPROPS, CMDT_RPTATTUPDATE, CMDT_OTHERTIMEPROPS, CMDT_HINTUSEPROPS,
                                 CMDT_GAME_RSPPLAYERFACE_FRAME};
    // Each command gets the same 24 zero bytes, whatever its own record looks like. CMDT_CHATMSG
    // therefore appears twice in this seed: here with zeros, and below with a written chat record.
    for (uint16_t command : commands)
        AppendRecord(game, command, Bytes(24));
    AppendRecord(game, CMDT_CHATMSG, Written([](PacketStream& ps) { WriteChatRecord(ps, 1, 0xFFFFFFFFu, 1, 2, "hi"); }));
    // Two layers: the zeroed trust message is wrapped by WriteGameMessage, and the result becomes
    // the payload of the connection record.
    AppendRecord(game, CMDT_GAME_TOCLIENT, Written([](PacketStream& ps) {
                     const uint8_t trust[TrustMsg::kLength] = {};
                     WriteGameMessage(ps, GM_TRUST, trust, sizeof trust);
                 }));
    Seed("connection", "commands", game);

    Bytes raw{0x02};
    // Written out byte by byte instead of through AppendRecord, so no length is computed for it.
    raw.insert(raw.end(), {8, 0, 1, 0, 1, 0, 0, 0, 0xAA, 0xBB, 0xFF, 0xFF, 0x0B, 0x00});
    Seed("connection", "raw", raw);
}

void PackSeeds()
{
    using kvtools::PackBuilder;
    using kvtools::PackMethod;
    // 200 equal characters compress well, so the deflated entry's packed size differs clearly from
    // its plain size.
    const std::string body(200, 'k');
    PackBuilder plain;
    plain.Add("a.txt", "hello pack", PackMethod::Stored).Add("dir/b.bin", body, PackMethod::Deflated);
    Seed("pack", "plain", Tagged(0, FromText(plain.Build())));
    PackBuilder locked;
    // The second entry names no method and takes the builder's default. The selector byte is 1 for
    // this pack and 0 for the two without a password.
    locked.SetPassword("secret").Add("a.txt", "hello pack", PackMethod::Stored).Add("dir/b.bin", body);
    Seed("pack", "password", Tagged(1, FromText(locked.Build())));
    // Names around the longest the readers take.
    PackBuilder names;
    // The short name comes last, so a reader has to get past both long entries to reach it.
    names.Add(std::string(259, 'n'), "259").Add(std::string(1100, 'N'), "1100").Add("a.txt", "after");
    Seed("pack", "long-names", Tagged(0, FromText(names.Build())));
}

// n levels of nesting behind the given head: documents at the nesting limit.
std::string Nested(const std::string& head, const std::string& open, const std::string& close, int n)
{
    // With n = 2 the result is head, open, open, close, close; head is written once and not
    // repeated.
    std::string out = head;
    for (int i = 0; i < n; ++i) out += open;
    for (int i = 0; i < n; ++i) out += close;
    return out;
}

void TextSeeds()
{
    Seed("ini", "config", FromText("[GAME]\nSND=1\nANI=0\nWNDTOP=1\nSCREEN=2\n; comment\n[EMPTY]\n"));
    // The word after <<< names the line that ends the block, here END. The same key then follows a
    // second time with a plain value.
    Seed("ini", "multiline", FromText("[A]\nkey=<<<END\nline one\nline two\nEND\nkey=again\n"));
    // Two lines that look like end markers stand inside a block which only MINE ends. The second
    // section has blanks around its key and value.
    Seed("ini", "tags", FromText("[A]\nk = <<<MINE\nSI-END-OF-MULTILINE-TEXT\nEND_OF_TEXT\nMINE\n[B]\nj =   padded  \n"));
    // Each grade is a bound, a comma and a title. Besides ordinary numbers there are a lone plus
    // sign, a negative bound and a bound that is no number.
    Seed("ini", "titles", FromText("[RICHTITLE]\ncount=3\ngrade0=100,A\ngrade1=1000,B C\ngrade2=+,D\n"
                                   "[SCORETITLE]\ncount=2\ngrade0=-5,low\ngrade1=x,bad\n[EXPTITLE]\ncount=1\ngrade0=0,E\n"));
    Seed("xml", "list", FromText("<?xml version=\"1.0\"?>\n<resources namespace=\"game\">\n"
                                 "  <texture name=\"cardface\" file=\"CardFace.png\"/>\n"
                                 "  <animation name=\"bomb\" file=\"bomb.xml\" packet=\"Game.Dat\"/>\n"
                                 "</resources>\n"));
    // Covers a negative offset, a frame without position, and a CDATA section and a comment as
    // siblings of the frames.
    Seed("xml", "script", FromText("<animation name=\"bomb\" blend=\"2\">\n"
                                   "  <frame image=\"bomb1.png\" delay=\"100\" x=\"-3\" y=\"4\"/>\n"
                                   "  <frame image=\"bomb2.png\" delay=\"120\" sound=\"bomb.wav\"/>\n"
                                   "  <![CDATA[text]]><!-- note --></animation>\n"));
    // The attribute value holds a '>', so a depth count that ends a tag at the first '>' would go
    // wrong on each of the 510 levels.
    Seed("xml", "deep", FromText(Nested("<?xml version='1.0'?>", "<a x='>'>", "</a>", 510)));
    // Markup characters in odd places: '>' inside the DOCTYPE's brackets, a quote within an
    // attribute name, and '<' in a CDATA section.
    Seed("xml", "constructs", FromText("<!DOCTYPE r [<!ELEMENT r ANY>]><?pi a?><r a\"b='1'><!--x--><![CDATA[<]]></r>"));
}

void ResourceSeeds()
{
    // One element of each kind in a first root, then a second root, so a reader that goes on past
    // the first one has something to find.
    Seed("resources", "list", Tagged(0, FromText("<resources name=\"game\">"
                                                 "<resource resname=\"blob\" filename=\"data.bin\"/>"
                                                 "<texture resname=\"t\" filename=\"t.tga\"/>"
                                                 "<animation resname=\"a\" filename=\"a.xml\"/>"
                                                 "<effect resname=\"click\" filename=\"click.wav\"/>"
                                                 "<stream resname=\"music\" filename=\"music.wav\"/>"
                                                 "<packet filename=\"Game.Dat\" password=\"pw\"/>"
                                                 "</resources><resources><resource resname=\"b\" filename=\"b\"/>"
                                                 "</resources>")));
    // The two frames spell their attributes differently: delaytime and rectangle in the first,
    // waittime and texrange in the second.
    Seed("resources", "script", Tagged(1, FromText("<animation size=\"20,30\" clip=\"1\">"
                                                   "<aniframe keyword=\"Walk\" delaytime=\"4\" method=\"2\" "
                                                   "offset=\"5, -6\" texture=\"game.card\" rectangle=\"0,0,4,3\" "
                                                   "alpha=\"255\" sound=\"game.click\"/>"
                                                   "<aniframe waittime=\"7\" texresname=\"card\" "
                                                   "texrange=\"9,8,7,6\"/></animation>")));
    Seed("resources", "deep", Tagged(0, FromText(Nested("<resources>", "<texture>", "</texture>", 510))));
}

void LayoutSeeds()
{
    // The sample's name becomes the file name, so the samples need distinct names.
    for (const auto& [name, document] : layouttest::LayoutSamples())
        Seed("layout", name, FromText(kvtools::WriteLayout(document)));
}

void PhraseSeeds()
{
    using Rows = std::vector<std::vector<std::string>>;
    std::string gbk;
    const Rows assets = kvkit::ReadTable(kvkit::ReadFile(KV_ASSETS_DIR "/phrases.txt"));
    // The seed is written only when the conversion to GBK succeeds; otherwise the corpus goes
    // without it.
    if (kvkit::Utf8ToGbk(kvkit::EmoteXml(assets), gbk)) Seed("quick_phrases", "assets", FromText(gbk));
    // The ampersand and the angle brackets are there because XML text needs them escaped. All rows
    // are ASCII, which has the same bytes in GBK, so this table needs no conversion.
    const Rows small = {{"dialect", "man", "one"}, {"dialect", "woman", "two & <three>"}, {"mandarin", "man", "four"}};
    Seed("quick_phrases", "small", FromText(kvkit::EmoteXml(small)));
    Seed("quick_phrases", "empty", FromText(kvkit::EmoteXml({})));
}

// Value-initialises the record, so fields not set here stay zero. snprintf cuts a nickname that is
// too long and still terminates it. The chair number doubles as the last part of the address text.
fwmsg::UserRecord User(int32_t area, int32_t account, const char* nickname, int16_t status, int16_t chair)
{
    fwmsg::UserRecord u{};
    u.areaId = area;
    u.accountNumber = account;
    std::snprintf(u.nickname, sizeof u.nickname, "%s", nickname);
    u.sexCode = '1';
    u.status = status;
    u.chair = chair;
    std::snprintf(u.ipText, sizeof u.ipText, "10.0.0.%d", chair);
    return u;
}

void FrameworkMessageSeeds()
{
    // A room filling and emptying, as records of sub-id, length and data;
    // the own user is (900001, area 17).
    Bytes room;
    // The order tells a session: room and columns first, then the users, then changes that refer
    // to them by area and account, and last their leaving. A change placed before its user would
    // name somebody not yet in the room.
    AppendRecord(room, fwmsg::kRoomInfo, fwmsg::Encode(fwmsg::RoomInfo{1, 2, 3, 200, 5}));
    fwmsg::Columns columns{};
    // The count says 200 columns while only the first has an id and a width; the others stay zero.
    columns.count = 200;
    columns.ids[0] = 3;
    columns.widths[0] = 80;
    AppendRecord(room, fwmsg::kColumns, fwmsg::Encode(columns));
    AppendRecord(room, fwmsg::kUser, fwmsg::Encode(User(17, 900001, "own", 0, 1)));
    AppendRecord(room, fwmsg::kUser, fwmsg::Encode(User(7, 1001, "seated", 1, 2)));
    AppendRecord(room, fwmsg::kUser, fwmsg::Encode(User(7, 1002, "watching", 5, 0)));
    AppendRecord(room, fwmsg::kState, fwmsg::Encode(fwmsg::StateRecord{7, 1001, 2}));
    AppendRecord(room, fwmsg::kUserSit, fwmsg::Encode(fwmsg::UserValue{7, 1001, 1}));
    AppendRecord(room, fwmsg::kUserReady, fwmsg::Encode(fwmsg::UserValue{7, 1001, 1}));
    AppendRecord(room, fwmsg::kUserUpdate, fwmsg::Encode(fwmsg::UserUpdate{7, 1001, 7, 9}));
    AppendRecord(room, fwmsg::kNotice12, fwmsg::Encode(fwmsg::PairNotice{7, 1001, 17, 900001, 1, 2}));
    AppendRecord(room, fwmsg::kNotice13, fwmsg::Encode(fwmsg::PairNotice{7, 1001, 17, 900001, 1, 2}));
    // The flag messages have no data, so their records are a sub-id and a length of 0.
    AppendRecord(room, fwmsg::kRoomFlagOn, {});
    AppendRecord(room, fwmsg::kSystemNotice, fwmsg::SystemNotice(0xFFFF0000u, "[notice]", "text"));
    fwmsg::MediaServer media{};
    std::snprintf(media.address, sizeof media.address, "127.0.0.1");
    media.port = 8906;
    media.room = 1;
    AppendRecord(room, fwmsg::kMediaServer, fwmsg::Encode(media));
    AppendRecord(room, fwmsg::kMediaId, fwmsg::Encode(fwmsg::UserValue{7, 1001, 55}));
    AppendRecord(room, fwmsg::kUserLeave, fwmsg::Encode(fwmsg::UserValue{7, 1002, 0}));
    AppendRecord(room, fwmsg::kRoomFlagOff, {});
    // Sub-id 0 lies outside the range 1 to 16 that the loop below covers. The own user's leaving
    // comes after it, so the reader has to go on past it.
    AppendRecord(room, 0, {1, 2, 3});
    AppendRecord(room, fwmsg::kUserLeave, fwmsg::Encode(fwmsg::UserValue{17, 900001, 0}));
    Seed("framework_messages", "room", room);

    // Each message alone, and cut by one byte.
    for (uint16_t id = 1; id <= 16; ++id) {
        // Holds up to two records: the whole message, then the same one without its last byte.
        Bytes one;
        Bytes data;
        switch (id) {
        case fwmsg::kUser: data = fwmsg::Encode(User(7, 1001, "u", 0, 0)); break;
        case fwmsg::kState: data = fwmsg::Encode(fwmsg::StateRecord{7, 1001, 3}); break;
        case fwmsg::kRoomInfo: data = fwmsg::Encode(fwmsg::RoomInfo{0, 0, 0, 1, 0}); break;
        case fwmsg::kSystemNotice: data = fwmsg::SystemNotice(1, "t", "x"); break;
        case fwmsg::kMediaServer: data = fwmsg::Encode(fwmsg::MediaServer{}); break;
        case fwmsg::kColumns: data = fwmsg::Encode(fwmsg::Columns{}); break;
        case fwmsg::kUserUpdate: data = fwmsg::Encode(fwmsg::UserUpdate{7, 1001, 1, 2}); break;
        case fwmsg::kNotice12:
        case fwmsg::kNotice13: data = fwmsg::Encode(fwmsg::PairNotice{1, 2, 3, 4, 5, 6}); break;
        case fwmsg::kNotice14: data = fwmsg::Encode(fwmsg::ValuePair{1, 2}); break;
        case fwmsg::kRoomFlagOn:
        case fwmsg::kRoomFlagOff: break;
        // Ids without a case of their own get a UserValue, so the loop yields a seed for each of
        // the 16 ids.
        default: data = fwmsg::Encode(fwmsg::UserValue{7, 1001, 1}); break;
        }
        AppendRecord(one, id, data);
        // Messages without data have nothing to cut, and pop_back on an empty vector is undefined.
        // The shortened record carries its own reduced length, so the framing stays intact and
        // only the message is too short.
        if (!data.empty()) {
            data.pop_back();
            AppendRecord(one, id, data);
        }
        Seed("framework_messages", "message-" + std::to_string(id), one);
    }
}

// The props list and the word file, as the kit writes them and at their
// edges. Texts are GBK bytes (written as escapes: nothing here depends on
// the compiler's execution character set).
void RoomDataSeeds()
{
    using kvtools::PropSetProps;
    using kvtools::PropsListProps;
    kvtools::PropsListFile props;
    // Besides two full rows, the first list has one with an empty last value and one that has
    // nothing but an id. The second list uses "50" again, so that value occurs in both lists.
    props.lists.push_back({PropsListProps("1", "\xc3\xb5\xb9\xe5", "50"), PropsListProps("2", "x", "51"),
                           PropsListProps("3", "empty", ""), {{"id", "4"}}});
    props.lists.push_back({PropsListProps("5", "again", "50", "99")});
    // The second set has an empty id.
    props.sets.push_back({PropSetProps("1", "set", "50"), PropSetProps("", "no id", "70")});
    Seed("props_list", "catalogue", FromText(kvtools::WritePropsList(props)));
    kvtools::PropsListFile empty;
    empty.rootName = "nothing";
    Seed("props_list", "empty", FromText(kvtools::WritePropsList(empty)));

    // "ab" is a prefix of "abc" and is listed twice; the others are a word of two GBK characters
    // and one with a blank inside.
    Seed("word_filter", "words", FromText(kvtools::WriteWordList({"ab", "abc", "\xc2\xe8\xb5\xc4", "a b", "ab"})));
    Seed("word_filter", "newlines", FromText(kvtools::WriteWordList({"one", "", "two"}, "\n")));
    // One word of 602 bytes, whose last two form a single GBK character.
    Seed("word_filter", "long", FromText(kvtools::WriteWordList({std::string(600, 'a') + "\xc4\xe3"})));

    // The kit's own files, in the system code page as the kit writes them.
    std::string gbk;
    if (kvkit::Utf8ToGbk(kvkit::ReadFile(KV_ASSETS_DIR "/Props.xml"), gbk)) Seed("props_list", "assets", FromText(gbk));
    if (kvkit::Utf8ToGbk(kvkit::ReadFile(KV_ASSETS_DIR "/keywords.txt"), gbk)) Seed("word_filter", "assets", FromText(gbk));
}

// A launch record as the launcher writes it, and one whose texts fill
// their fields; face archives of GIF-named entries with names that try to
// leave the folder, each behind an entry name and a path.
void LaunchAndFaceSeeds()
{
    LaunchRecord r;
    (void)r.SetHost("127.0.0.1");
    (void)r.SetPortText("4000");
    r.SetLoginValue(4242);
    r.SetAreaId(17);
    r.SetAccountNumber(900001);
    (void)r.SetLoginName("player");
    (void)r.SetSnapshotName("shot");
    Seed("launch_record", "launcher", Bytes(r.bytes, r.bytes + LaunchRecord::kSize));
    LaunchRecord full;
    // Leaves no zero byte in the record, so no text in it has a terminator.
    std::memset(full.bytes, 'x', sizeof full.bytes);
    // Copies seven characters without the terminator: a blank, a plus sign and 65535, the largest
    // 16-bit port.
    std::memcpy(full.bytes + LaunchRecord::kPort, " +65535", 7);
    Seed("launch_record", "filled", Bytes(full.bytes, full.bytes + LaunchRecord::kSize));

    kvtools::PackBuilder pack;
    // Gives 0.gif to 3.gif, each with the GIF signature and 16 copies of its own letter, 'a' to
    // 'd', so their contents can be told apart.
    for (int n = 0; n < 4; ++n) pack.Add(std::to_string(n) + ".gif", "GIF89a" + std::string(16, char('a' + n)));
    pack.Add("..\\up.gif", "GIF89a").Add("../up2.gif", "GIF89a").Add("sub\\deep.gif", "GIF89a");
    const std::string zip = pack.Build();
    // Layout: entry name, zero byte, path, zero byte, archive. The separators are built as
    // one-character strings because the literal "\0" would append nothing. The archive comes last,
    // as it has zero bytes of its own.
    const auto faceSeed = [&](const std::string& name, const std::string& entry, const std::string& path) {
        Seed("face_names", name, FromText(entry + std::string(1, '\0') + path + std::string(1, '\0') + zip));
    };
    faceSeed("plain", "1.gif", "Faces\\1.gif");
    faceSeed("climb", "..\\up.gif", "..\\up.gif");
    // The first ".." only cancels "Faces"; the second one leaves the starting folder.
    faceSeed("slash", "../up2.gif", "Faces/../../up2.gif");
    faceSeed("deep", "sub\\deep.gif", "Faces\\sub\\deep.gif");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus-dir>\n");
        return 2;
    }
    // Must come before the first seed function, since Seed builds its paths on this value.
    g_root = argv[1];
    CommandSeeds();
    PackSeeds();
    ConnectionSeeds();
    ResourceSeeds();
    TextSeeds();
    LayoutSeeds();
    PhraseSeeds();
    FrameworkMessageSeeds();
    RoomDataSeeds();
    LaunchAndFaceSeeds();
// The list macro applies this to each message type, so TrustMsg, for example, would become
// GameMessageSeed<TrustMsg>("TrustMsg"); with the type's name as the file name. The semicolon is
// part of the macro because the use below adds none.
#define KV_SEED_ONE(Msg) GameMessageSeed<Msg>(#Msg);
    KV_FOR_EACH_GAME_MESSAGE(KV_SEED_ONE)
#undef KV_SEED_ONE
    WriteImageSeeds([](const char* name, const Bytes& b) { Seed("image", name, b); });
    // Unlike the image sink, this one is told the target as well, so the chat seeds can go to more
    // than one directory.
    WriteChatSeeds([](const char* target, const std::string& name, const Bytes& b) { Seed(target, name, b); });
    return 0;
}
