// Chat over real loopback TCP with the scripted server peer: lines sent as
// command 107 and as framework message 1 through the word filter, read back
// by the peer and checked against bytes written here from the command and
// message tables; chat records from the peer shown with their sender's
// name; the private-chat target and its label.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/net/Commands.h"
#include "framework/shell/FrameworkPanel.h"
#include "tools/peer/FrameworkMessages.h"
#include "tools/peer/ServerWire.h"
#include "tools/roomdata/RoomDataWriter.h"

using fwtest::FrameworkFixture;
using fwtest::RecordingChatWriter;
using kvtools::LayoutElement;
using kvtools::LayoutNode;
using Bytes = ScriptedPeer::Bytes;

namespace {

// The launch record's own user (FrameworkFixture::WriteRecord) and another.
constexpr std::uint32_t kArea = 17;
constexpr std::uint32_t kOwn = 900001;
constexpr std::uint32_t kOther = 900002;
constexpr std::uint32_t kStranger = 900009;

// Bytes written by hand: little-endian words and a text.
void PutU32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutText(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }
// A string of the command catalogue: one byte of length up to 254, else
// 255 and a 16-bit length.
void PutString(Bytes& b, const std::string& text)
{
    if (text.size() <= 254) {
        b.push_back(static_cast<std::uint8_t>(text.size()));
    } else {
        b.push_back(0xFF);
        b.push_back(static_cast<std::uint8_t>(text.size()));
        b.push_back(static_cast<std::uint8_t>(text.size() >> 8));
    }
    PutText(b, text);
}
// Command 107 from the client: public flag, colour, target area id, target
// account number, text.
Bytes ChatRecordBytes(std::uint8_t publicFlag, std::uint32_t colour, std::uint32_t area, std::uint32_t account,
                      const std::string& text)
{
    Bytes b{publicFlag};
    PutU32(b, colour);
    PutU32(b, area);
    PutU32(b, account);
    PutString(b, text);
    return b;
}
// Command 11201 carrying framework message 1 (331 bytes): flags, six zero
// bytes, colour, the header in 64 bytes, the text in 256.
Bytes FilteredChatBytes(std::uint32_t colour, const std::string& header, const std::string& text)
{
    Bytes data{0, 0, 0, 0, 0, 0, 0};
    PutU32(data, colour);
    Bytes field(64, 0);
    std::memcpy(field.data(), header.data(), header.size());
    data.insert(data.end(), field.begin(), field.end());
    Bytes textField(256, 0);
    std::memcpy(textField.data(), text.data(), text.size());
    data.insert(data.end(), textField.begin(), textField.end());
    Bytes b{0x01, 0x00, 0x4B, 0x01}; // sub-id 1, length 331
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

fwmsg::UserRecord User(std::uint32_t account, const char* nickname)
{
    fwmsg::UserRecord u{};
    u.areaId = static_cast<std::int32_t>(kArea);
    u.accountNumber = static_cast<std::int32_t>(account);
    std::strncpy(u.nickname, nickname, sizeof u.nickname - 1);
    u.sexCode = '1';
    u.status = 1;
    return u;
}

// A game area that names chat targets as the test wants.
class LabelGameView : public seamtest::RecordingGameView {
public:
    int GetChatTargetLabel(std::uint32_t, std::uint32_t, std::string* label) override
    {
        if (gameLabel.empty())
            return 0;
        *label = gameLabel;
        return 1;
    }
    std::string gameLabel;
};

class ChatPeer : public FrameworkFixture {
protected:
    ChatPeer()
    {
        host.makeView = [] { return std::make_unique<LabelGameView>(); };
    }
    // The standard group with the chat-target label; logged in, with the
    // own user "我" and "李四" in the room.
    bool Start(bool withLabel = true)
    {
        LayoutElement group = fwtest::StandardGroup(0, true);
        if (withLabel)
            group.Add(LayoutNode("TextCtrl", "544")
                          .Set("Caption", "聊天对象")
                          .Set("Keyword", "KW_CHAT_PANEL_TEXT_CHAT_TO")
                          .Set("Offset", "100,120"));
        WriteLayout(layouttest::Document({group}));
        files.WriteText("keywords.txt", kvtools::WriteWordList({"ab", "abc", "妈的"}));
        if (!Build() || !LogIn())
            return false;
        for (const auto& [account, name] : {std::pair{kOwn, "我"}, std::pair{kOther, "李四"}})
            if (!peer->Send(CMDT_GAME_TOCLIENT, fwmsg::Carry(fwmsg::kUser, User(account, name))))
                return false;
        return Until([&] {
            Player* p = nullptr;
            return framework->GetPlayer(kOther, kArea, &p) && p;
        });
    }
    LabelGameView* Game() const { return static_cast<LabelGameView*>(host.gameArea); }
    // The next frame from the client that is not a keep-alive.
    bool Next(ScriptedPeer::Frame& out)
    {
        bool got = false;
        const bool ran = WithPeer([&] {
            while (peer->ReadFrame(out))
                if (out.command != CMDT_CHECKACT)
                    return got = true;
            return false;
        });
        return ran && got;
    }
    std::string Label()
    {
        GUI* found = framework->FindControl(ControlKey{"TextCtrl", 544, "KW_CHAT_PANEL_TEXT_CHAT_TO"});
        auto* label = dynamic_cast<uiTextCtrl*>(found);
        return label ? label->GetText() : "(none)";
    }
};

} // namespace

TEST_F(ChatPeer, a_public_line_goes_as_command_107_with_the_own_ids_and_no_echo)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(framework->SendChat(static_cast<int>(0xFF112233u), "大家好"), 1);
    ScriptedPeer::Frame f;
    ASSERT_TRUE(Next(f));
    EXPECT_EQ(f.command, CMDT_CHATMSG);
    EXPECT_EQ(f.payload, ChatRecordBytes(1, 0xFF112233u, kArea, kOwn, "大家好"));
    EXPECT_TRUE(RecordingChatWriter::Lines().empty()); // shown when the server sends it back
}

TEST_F(ChatPeer, a_private_line_goes_to_the_target_and_shows_its_echo_at_once)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(framework->SetChatTarget(kOther, kArea), 1);
    EXPECT_EQ(Label(), "To:李四");
    EXPECT_EQ(framework->SendChat(0x00336699, "悄悄话"), 1);
    ScriptedPeer::Frame f;
    ASSERT_TRUE(Next(f));
    EXPECT_EQ(f.command, CMDT_CHATMSG);
    EXPECT_EQ(f.payload, ChatRecordBytes(0, 0x00336699u, kArea, kOther, "悄悄话"));
    const auto& lines = RecordingChatWriter::Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].prefix, "你对李四说:");
    EXPECT_EQ(lines[0].prefixColour, 0u);
    EXPECT_EQ(lines[0].text, "悄悄话");
    EXPECT_EQ(lines[0].colour, 0x00336699u);
}

TEST_F(ChatPeer, the_own_user_or_nobody_as_target_makes_a_public_line)
{
    ASSERT_TRUE(Start());
    struct Case {
        std::uint32_t account;
        const char* why;
    } cases[] = {{kOwn, "the own user"}, {kStranger, "not in the room"}, {0, "nobody"}};
    for (const Case& c : cases) {
        EXPECT_EQ(framework->SetChatTarget(c.account, c.account ? kArea : 0), 1) << c.why;
        EXPECT_EQ(Label(), "") << c.why;
        EXPECT_EQ(framework->SendChat(5, "hi"), 1) << c.why;
        ScriptedPeer::Frame f;
        ASSERT_TRUE(Next(f)) << c.why;
        EXPECT_EQ(f.payload, ChatRecordBytes(1, 5, kArea, kOwn, "hi")) << c.why;
    }
    EXPECT_TRUE(RecordingChatWriter::Lines().empty());
}

TEST_F(ChatPeer, a_long_line_is_cut_to_500_bytes_in_107_and_to_254_in_message_1)
{
    ASSERT_TRUE(Start());
    const std::string ascii(600, 'q');
    EXPECT_EQ(framework->SendChat(1, ascii.c_str()), 1);
    ScriptedPeer::Frame f;
    ASSERT_TRUE(Next(f));
    EXPECT_EQ(f.payload, ChatRecordBytes(1, 1, kArea, kOwn, std::string(500, 'q')));
    EXPECT_EQ(framework->SendFilteredChat(1, ascii.c_str()), 1);
    ASSERT_TRUE(Next(f));
    EXPECT_EQ(f.command, CMDT_GAME_TOSERVER);
    EXPECT_EQ(f.payload, FilteredChatBytes(1, "我说", std::string(254, 'q')));

    // A cut never splits a character: "a" and 300 Chinese characters keep
    // 499 bytes in 107 and 253 in message 1.
    std::string mixed = "a";
    for (int i = 0; i < 300; ++i)
        mixed += "中";
    EXPECT_EQ(framework->SendChat(1, mixed.c_str()), 1);
    ASSERT_TRUE(Next(f));
    EXPECT_EQ(f.payload, ChatRecordBytes(1, 1, kArea, kOwn, mixed.substr(0, 499)));
    EXPECT_EQ(framework->SendFilteredChat(1, mixed.c_str()), 1);
    ASSERT_TRUE(Next(f));
    EXPECT_EQ(f.payload, FilteredChatBytes(1, "我说", mixed.substr(0, 253)));
}

TEST_F(ChatPeer, a_filtered_line_names_both_users_for_a_target_and_hides_the_listed_words)
{
    ASSERT_TRUE(Start());
    ASSERT_EQ(framework->SetChatTarget(kOther, kArea), 1);
    EXPECT_EQ(framework->SendFilteredChat(static_cast<int>(0xFF00FF00u), "abcd 你妈的"), 1);
    ScriptedPeer::Frame f;
    ASSERT_TRUE(Next(f));
    EXPECT_EQ(f.command, CMDT_GAME_TOSERVER);
    EXPECT_EQ(f.payload, FilteredChatBytes(0xFF00FF00u, "我对李四说", "**cd 你**"));
    // No echo for a filtered line: the server sends it back as a notice.
    EXPECT_TRUE(RecordingChatWriter::Lines().empty());
}

TEST_F(ChatPeer, received_lines_show_their_sender_by_kind_and_a_stranger_s_are_dropped)
{
    ASSERT_TRUE(Start());
    const auto send = [&](std::uint8_t kind, std::uint32_t account, const char* text) {
        return peer->Send(CMDT_CHATMSG, ScriptedPeer::ChatRecord(kind, 0xFF0000FFu, kArea, account, text));
    };
    ASSERT_TRUE(send(1, kOther, "<大家好>"));
    ASSERT_TRUE(send(0, kOther, "悄悄"));
    ASSERT_TRUE(send(2, kOther, "other kind"));
    ASSERT_TRUE(send(1, kStranger, "stranger"));
    ASSERT_TRUE(send(1, kOther, "last"));
    ASSERT_TRUE(Until([&] { return RecordingChatWriter::Lines().size() >= 3; }));
    const auto& lines = RecordingChatWriter::Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].prefix, "李四说:");
    EXPECT_EQ(lines[0].text, "<大家好>"); // the chat view escapes it
    EXPECT_EQ(lines[0].colour, 0xFF0000FFu);
    EXPECT_EQ(lines[0].prefixColour, 0u);
    EXPECT_EQ(lines[1].prefix, "李四对你说:");
    EXPECT_EQ(lines[1].text, "悄悄");
    EXPECT_EQ(lines[2].text, "last");
}

TEST_F(ChatPeer, the_target_s_label_comes_from_the_game_when_it_gives_one)
{
    ASSERT_TRUE(Start());
    Game()->gameLabel = "对李四私聊";
    ASSERT_EQ(framework->SetChatTarget(kOther, kArea), 1);
    EXPECT_EQ(Label(), "对李四私聊");
    // Also for nobody in the room.
    Game()->gameLabel = "所有人";
    ASSERT_EQ(framework->SetChatTarget(0, 0), 1);
    EXPECT_EQ(Label(), "所有人");
    Game()->gameLabel.clear();
    ASSERT_EQ(framework->SetChatTarget(kOther, kArea), 1);
    EXPECT_EQ(Label(), "To:李四");
    EXPECT_EQ(framework->GetChatTarget(), (UserId{kOther, kArea}));
}

TEST_F(ChatPeer, without_the_label_the_target_is_not_kept_and_lines_stay_public)
{
    ASSERT_TRUE(Start(false));
    EXPECT_EQ(framework->SetChatTarget(kOther, kArea), 1);
    EXPECT_TRUE(framework->GetChatTarget().IsNone());
    EXPECT_EQ(framework->SendChat(5, "hi"), 1);
    ScriptedPeer::Frame f;
    ASSERT_TRUE(Next(f));
    EXPECT_EQ(f.payload, ChatRecordBytes(1, 5, kArea, kOwn, "hi"));
}
