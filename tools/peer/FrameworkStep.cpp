// The "framework" step's arguments, turned into records by the server's
// framework message writers.
#include "tools/peer/FrameworkStep.h"

#include <cstring>

#include "tools/peer/FrameworkMessages.h"

namespace {

// Reads the step's arguments in order, remembering the first failure.
class Args {
public:
    // Both references are kept, not copied, so the word list and the reason string must outlive
    // the reader.
    Args(const std::vector<std::string>& words, std::string& why) : m_words(words), m_why(why) {}

    bool Ok() const { return m_ok; }
    bool More() const { return m_next < m_words.size(); }

    // A number from lo to hi.
    long long Number(long long lo, long long hi)
    {
        // After an earlier failure this is the shared empty string, and the check below returns
        // before it can be reported as a bad number.
        const std::string& w = Word();
        if (!m_ok)
            return 0;
        const bool negative = !w.empty() && w[0] == '-';
        const std::string digits = negative ? w.substr(1) : w;
        long long v = 0;
        // Ten digits are enough for 4294967295, the largest bound used here. Leading zeros count
        // towards the ten, and a lone "-" fails because no digits are left.
        bool good = !digits.empty() && digits.size() <= 10;
        for (char c : digits) {
            if (c < '0' || c > '9') {
                good = false;
                break;
            }
            v = v * 10 + (c - '0');
        }
        if (negative)
            v = -v;
        if (!good || v < lo || v > hi)
            return Fail("'" + w + "' is not a number from " + std::to_string(lo) + " to " + std::to_string(hi));
        return v;
    }
    // Signed and unsigned spellings share one range and end as the same 32 bits: 4294967295 and -1
    // both give -1.
    int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(Number(-2147483648LL, 4294967295LL))); }
    uint32_t U32() { return static_cast<uint32_t>(I32()); }
    // The same folding at 16 bits: 65535 gives -1 and 40000 gives -25536.
    int16_t I16() { return static_cast<int16_t>(static_cast<uint16_t>(Number(-32768, 65535))); }
    uint8_t U8() { return static_cast<uint8_t>(Number(0, 255)); }
    // A text that must fit room bytes before its terminator.
    template <size_t N> void Text(char (&field)[N])
    {
        const std::string& w = Word();
        if (!m_ok)
            return;
        // A text of exactly N bytes is refused too, since one byte must remain for the terminator.
        if (w.size() >= N) {
            Fail("'" + w + "' is longer than " + std::to_string(N - 1) + " bytes");
            return;
        }
        // No terminator is written here. It comes from the caller's record being zeroed with {}
        // beforehand, so a field that is not zeroed would end in stray bytes.
        std::memcpy(field, w.data(), w.size());
    }
    // The remaining words joined by blanks.
    std::string Rest()
    {
        std::string out;
        while (More()) {
            if (!out.empty())
                out += ' ';
            out += m_words[m_next++];
        }
        return out;
    }
    const std::string& Word()
    {
        // Static because the function returns a reference, which must stay valid after the call.
        static const std::string none;
        if (!m_ok)
            return none;
        if (!More()) {
            Fail("a field is missing");
            return none;
        }
        return m_words[m_next++];
    }
    // Nothing may follow the last field.
    bool End()
    {
        if (m_ok && More())
            Fail("'" + m_words[m_next] + "' is one field too many");
        return m_ok;
    }

private:
    long long Fail(const std::string& why)
    {
        // Only the first failure sets the reason; later reads return 0 or an empty word, so the
        // builders can read all fields in a row and check once at the end.
        if (m_ok)
            m_why = why;
        m_ok = false;
        return 0;
    }

    const std::vector<std::string>& m_words;
    std::string& m_why;
    size_t m_next = 0;
    bool m_ok = true;
};

// Two digits make one byte, high digit first: "4a" gives 4 * 16 + 10 = 74. Empty text succeeds
// with no bytes. On failure out may hold the bytes read before the bad digit, so callers must go
// by the result.
bool ParseHexBytes(const std::string& text, WireBytes& out)
{
    out.clear();
    if (text.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        int v = 0;
        for (size_t j = i; j < i + 2; ++j) {
            const char c = text[j];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0)
                return false;
            v = v * 16 + d;
        }
        out.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

} // namespace

// The id picks the case, each case reads its fields in the order the words are written, and a
// message writer turns the record into bytes. Most cases leave by break, so that End() gives the
// verdict for missing, bad and surplus words together. On false, id and data may already have been
// changed and must not be used.
bool BuildFrameworkStep(const std::vector<std::string>& words, uint16_t& id, WireBytes& data, std::string& why)
{
    Args args(words, why);
    id = static_cast<uint16_t>(args.Number(1, 1023));
    // A refused id reads as 0, which must not go on to choose a case.
    if (!args.Ok())
        return false;
    switch (id) {
    case fwmsg::kSystemNotice: {
        const uint32_t colour = args.U32();
        const std::string title = args.Word();
        // Takes every word that is left, so End() has nothing to check in this case. Words are
        // joined by single blanks, so a run of blanks in the script shrinks to one.
        const std::string text = args.Rest();
        if (!args.Ok())
            return false;
        // The title is read with Word(), which has no length limit, so the limit is checked here.
        if (title.size() > 63) {
            why = "the title is longer than 63 bytes";
            return false;
        }
        data = fwmsg::SystemNotice(colour, title, text);
        return true;
    }
    case fwmsg::kRoomInfo: {
        fwmsg::RoomInfo r{};
        r.value0 = args.I32();
        r.value4 = args.I32();
        r.value8 = args.I16();
        r.roomMode = args.I16();
        r.value12 = args.I16();
        data = fwmsg::Encode(r);
        break;
    }
    case fwmsg::kColumns: {
        fwmsg::Columns c{};
        c.count = args.U8();
        // COUNT is not compared with the pairs given: "3 5 1 100" sends count 5 with one pair
        // filled and the others 0. An ID without its WIDTH fails as a missing field, and words
        // after the 64th pair are left for End() to refuse.
        for (int i = 0; i < 64 && args.More(); ++i) {
            c.ids[i] = args.U8();
            c.widths[i] = args.I32();
        }
        data = fwmsg::Encode(c);
        break;
    }
    case fwmsg::kUser: {
        fwmsg::UserRecord u{};
        u.areaId = args.I32();
        u.accountNumber = args.I32();
        args.Text(u.nickname);
        u.status = args.I16();
        u.chair = args.I16();
        if (args.More()) {
            const std::string& sex = args.Word();
            // Only a one-character word sets the code; a longer word leaves 0 and does not fail
            // the step.
            u.sexCode = sex.size() == 1 ? sex[0] : 0;
        }
        data = fwmsg::Encode(u);
        break;
    }
    case fwmsg::kState: {
        fwmsg::StateRecord s{};
        s.areaId = args.I32();
        s.accountNumber = args.I32();
        s.gameState = args.I16();
        data = fwmsg::Encode(s);
        break;
    }
    case fwmsg::kUserSit:
    case fwmsg::kUserLeave:
    case fwmsg::kUserReady:
    case fwmsg::kMediaId: {
        fwmsg::UserValue v{};
        v.areaId = args.I32();
        v.accountNumber = args.I32();
        v.value = args.I32();
        data = fwmsg::Encode(v);
        break;
    }
    case fwmsg::kUserUpdate: {
        fwmsg::UserUpdate u{};
        u.areaId = args.I32();
        u.accountNumber = args.I32();
        u.b = args.I32();
        u.a = args.I32();
        data = fwmsg::Encode(u);
        break;
    }
    case fwmsg::kRoomFlagOn:
    case fwmsg::kRoomFlagOff:
        // The message has no data, but the words still go through End(), so "10 5" is refused.
        data.clear();
        break;
    case fwmsg::kNotice12:
    case fwmsg::kNotice13: {
        fwmsg::PairNotice n{};
        // The statements run in the order of the script's words, B before A, so moving them
        // changes the step's syntax.
        n.areaIdB = args.I32();
        n.accountNumberB = args.I32();
        n.areaIdA = args.I32();
        n.accountNumberA = args.I32();
        n.first = args.I32();
        n.second = args.I32();
        data = fwmsg::Encode(n);
        break;
    }
    case fwmsg::kMediaServer: {
        fwmsg::MediaServer m{};
        args.Text(m.address);
        m.port = args.I32();
        args.Text(m.user);
        args.Text(m.password);
        m.room = args.I32();
        data = fwmsg::Encode(m);
        break;
    }
    default: {
        // The hex word may be left out, which gives a message without data.
        const std::string hex = args.More() ? args.Word() : std::string();
        if (!ParseHexBytes(hex, data)) {
            why = "'" + hex + "' is not hex";
            return false;
        }
        break;
    }
    }
    // A record may have been encoded from zeros after a failed read; this result is what keeps
    // such data from being sent.
    return args.End();
}
