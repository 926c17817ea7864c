// The two XML formats of the engine's resources: resource lists, read into
// the manager's maps, and animation scripts, read into Animation objects.
// Element and attribute names are matched without regard to case.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/core/Parse.h"
#include "engine/resource/Animation.h"
#include "engine/resource/ResourceManager.h"
#include "engine/resource/Services.h"

namespace {

// Turns XML text into resource entries and animation objects. LoadList uses a parser document of
// its own, walks each "resources" element as one namespace, attaches its packs and then registers
// its items by kind, recording paths without opening the files. ParseAnimationScript is called
// when an animation is loaded and works on the manager's shared m_xml, so each script replaces the
// document parsed before it. The first problem in a list may skip an entry, leave a group or end
// the whole list, depending on its sort.
constexpr int kAnyCase = 0;

// The position in this table is the kind that LoadList passes to Contains and Add, so the order
// must match the RESOURCE_ values.
const char* const kKindElements[kResourceKindCount] = {"resource", "texture", "animation", "effect",
                                                       "stream"};

const char kRemark[] = "Remark: Each identifier is a nonempty sequence of letters.";
const char kInvalidEntry[] = "加载资源信息时遇到无效文件名或无效资源名!";

constexpr int kMaxPath = 260;

bool IsEmpty(const char* text) { return !text || !text[0]; }

// Releases a document on every way out.
struct XmlReleaser {
    void operator()(IXmlDocument* document) const { document->Release(); }
};
using XmlHolder = std::unique_ptr<IXmlDocument, XmlReleaser>;

// The drive and directory of a list file's path, with its last separator.
std::string DirectoryOf(const char* path) {
    const char* cut = nullptr;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/')
            cut = p + 1;
    }
    // A path with a drive but no separator keeps the drive: "c:list.xml" gives "c:". A bare file
    // name gives the empty text.
    if (!cut && path[0] && path[1] == ':')
        cut = path + 2;
    return cut ? std::string(path, cut) : std::string();
}

// An attribute whose absence or empty value falls back to a second one.
const char* AttributeOr(IXmlDocument& xml, int node, const char* name, const char* fallback) {
    const char* value = xml.GetAttribute(node, name, nullptr, kAnyCase);
    if (IsEmpty(value))
        value = xml.GetAttribute(node, fallback, nullptr, kAnyCase);
    return value;
}

}  // namespace

int ResourceManager::LoadList(const void* source, unsigned size, const char* packPassword, int loaded) {
    // The size decides what source is: 0 means a path, anything else a block of that many bytes
    // holding the XML.
    const bool inMemory = size != 0;
    const char* listPath = !inMemory && source ? static_cast<const char*>(source) : "";

    XmlHolder xml(CreateXmlDocument());
    if (!xml) {
        LogPrintf(LOG_INFO, "Can't create xml parser! '%s'", listPath);
        return 0;
    }
    const int parsed = inMemory ? xml->LoadMemory(static_cast<const char*>(source), size, 0)
                                : (source ? xml->LoadFile(listPath, 0) : 0);
    if (!parsed) {
        LogPrintf(LOG_INFO, "Can't load resource list! #%s.", xml->GetLastError());
        if (inMemory)
            LogPrintf(LOG_INFO, "FILENAME: MEMORY");
        else
            LogPrintf(LOG_INFO, "FILENAME: %s", listPath);
        return 0;
    }
    // A list in memory has no directory, so its file names are used exactly as written.
    const std::string directory = inMemory ? std::string() : DirectoryOf(listPath);

    int resources = xml->FirstRoot("resources", kAnyCase);
    if (!resources) {
        LogPrintf(LOG_INFO, "XML Loading document parser failure![resources note error]");
        return 0;
    }
    for (; resources; resources = xml->NextSibling(resources, "resources", kAnyCase)) {
        const char* space = xml->GetAttribute(resources, "name", "", kAnyCase);
        if (IsEmpty(space)) {
            // The default namespace is set without passing the identifier check, which applies
            // only to names written in the list.
            space = "_GLOBAL";
        } else if (!::IsIdentifier(space)) {
            LogPrintf(LOG_INFO, "Resources in the name contains illegal characters! Resource Name Space = \"%s\"",
                      space);
            LogPrintf(LOG_INFO, "%s", kRemark);
            // Ends the list here, but entries registered from earlier elements stay in the
            // manager.
            return 0;
        }

        // Packs are attached before the items of the same namespace are registered, so they are in
        // place when one of those items is first loaded.
        for (int packet = xml->FirstChild(resources, "packet", kAnyCase); packet;
             packet = xml->NextSibling(packet, "packet", kAnyCase)) {
            const char* file = xml->GetAttribute(packet, "filename", "", kAnyCase);
            if (IsEmpty(file)) {
                LogPrintf(LOG_INFO, "%s", kInvalidEntry);
                // Leaves only the packet loop; the items of this namespace are still read.
                break;
            }
            char full[kMaxPath];
            // A pack that cannot be attached is logged and passed over, since the items may not
            // depend on it.
            if (!AttachPack(MakeFullPath(file, full), packPassword, 0))
                LogPrintf(LOG_INFO, "Can't attach pack from '%s'!", file);
        }

        for (int kind = 0; kind < kResourceKindCount; ++kind) {
            const char* element = kKindElements[kind];
            for (int item = xml->FirstChild(resources, element, kAnyCase); item;
                 item = xml->NextSibling(item, element, kAnyCase)) {
                const char* file = xml->GetAttribute(item, "filename", "", kAnyCase);
                const char* name = xml->GetAttribute(item, "resname", "", kAnyCase);
                if (IsEmpty(file) || IsEmpty(name)) {
                    LogPrintf(LOG_INFO, "%s", kInvalidEntry);
                    // Drops the remaining items of this kind in this namespace; the loop over
                    // kinds goes on with the next element name.
                    break;
                }
                if (!::IsIdentifier(name)) {
                    LogPrintf(LOG_INFO,
                              "Resources in the name contains illegal characters! Resname = \"%s\", Filename = \"%s\"",
                              name, file);
                    LogPrintf(LOG_INFO, "%s", kRemark);
                    return 0;
                }
                // The key in the maps: namespace "ui" and name "button" give "ui.button".
                const std::string qualified = std::string(space) + "." + name;
                // Longer names would not fit the fixed buffers in which the lookups qualify a
                // name.
                if (qualified.size() > kMaxQualifiedName) {
                    LogPrintf(LOG_INFO, "%s", kInvalidEntry);
                    continue;
                }
                // Contains also sees entries still waiting in the pending maps and loads nothing,
                // unlike Find. The first declaration of a name wins, and the list continues.
                if (Contains(kind, qualified.c_str())) {
                    LogPrintf(LOG_INFO, "资源管理器中存在相同名称的%s类型资源! Resname = \"%s\", Filename = \"%s\"",
                              ResourceKindName(kind), qualified.c_str(), file);
                    continue;
                }
                std::unique_ptr<ResourceEntry> entry(new (std::nothrow) ResourceEntry);
                if (!entry) {
                    LogPrintf(LOG_INFO, "资源管理器构建源信息失败! Resname = \"%s\", Filename = \"%s\"",
                              qualified.c_str(), file);
                    return 0;
                }
                // Item paths are relative to the list file: "data\" and "a.png" give "data\a.png".
                // Packet files above go through MakeFullPath without this directory.
                entry->path = directory + file;
                (void)Add(kind, qualified.c_str(), entry, loaded);  // a refused entry is freed here
            }
        }
    }
    // Success means the list was read to its end; single entries may have been skipped with a log
    // line.
    return 1;
}

// Builds a new Animation that the caller owns, or answers null. The name serves only the log
// texts.
IAnimation* ResourceManager::ParseAnimationScript(const char* resName, const void* data, unsigned size) {
    const char* name = resName ? resName : "";
    if (!m_xml) {
        LogPrintf(LOG_INFO, "创建动画解析器失败! %s", name);
        return nullptr;
    }
    if (!data || size == 0) {
        LogPrintf(LOG_INFO, "加载动画脚本 %s 时出现异常!", name);
        return nullptr;
    }
    // Compiled animations of another tool start with 0x89 "ANI"; only
    // scripts are read.
    static const unsigned char kCompiled[4] = {0x89, 'A', 'N', 'I'};
    // The size is tested first, so a shorter block is never read beyond its end.
    if (size >= 4 && std::memcmp(data, kCompiled, 4) == 0) {
        LogPrintf(LOG_INFO, "获取动画 %s 的数据头失败!", name);
        return nullptr;
    }
    IXmlDocument& xml = *m_xml;
    if (!xml.LoadMemory(static_cast<const char*>(data), size, 0)) {
        LogPrintf(LOG_INFO, "Can't load animate script! #%s.", xml.GetLastError());
        LogPrintf(LOG_INFO, "RESNAME: %s FILENAME: MEMORY", name);
        return nullptr;
    }
    const int root = xml.FirstRoot("animation", kAnyCase);
    if (!root) {
        LogPrintf(LOG_INFO, "获取动画脚本 %s 的数据失败!", name);
        return nullptr;
    }
    // A script without any frame is refused before an Animation is allocated.
    int node = xml.FirstChild(root, "aniframe", kAnyCase);
    if (!node) {
        LogPrintf(LOG_INFO, "获取动画脚本 %s 的帧数据失败!", name);
        return nullptr;
    }
    std::unique_ptr<Animation> animation(new (std::nothrow) Animation);
    if (!animation) {
        LogPrintf(LOG_INFO, "创建动画数据 %s 失败!", name);
        return nullptr;
    }
    // A side left at 0 means no box in that direction, and the frame sizes are used instead.
    const IntPair box = ParseIntPair(xml.GetAttribute(root, "size", nullptr, kAnyCase));
    animation->SetWidth(box.x);
    animation->SetHeight(box.y);
    animation->SetClip(xml.GetIntAttribute(root, "clip", 0, kAnyCase));

    for (; node; node = xml.NextSibling(node, "aniframe", kAnyCase)) {
        // Appending keeps the frames in document order, which is what frame indexes refer to.
        IAnimationFrame* frame = animation->InsertFrame(-1);
        if (!frame)
            return nullptr;
        const char* keyword = xml.GetAttribute(node, "keyword", nullptr, kAnyCase);
        // An invalid keyword is dropped without a message and the frame simply stays without one.
        if (!IsEmpty(keyword) && ::IsIdentifier(keyword))
            frame->SetKeyword(keyword);

        const char* delay = xml.GetAttribute(node, "delaytime", nullptr, kAnyCase);
        // The second name is tried only when the first attribute is absent; AttributeOr would also
        // do so for an empty value.
        if (!delay)
            delay = xml.GetAttribute(node, "waittime", nullptr, kAnyCase);
        frame->SetDelay(delay ? ReadInt32(delay) : 0);

        const char* method = xml.GetAttribute(node, "method", nullptr, kAnyCase);
        frame->SetMethod(method ? ReadInt32(method) : 0);

        const IntPair offset = ParseIntPair(xml.GetAttribute(node, "offset", nullptr, kAnyCase));
        frame->SetOffsetX(offset.x);
        frame->SetOffsetY(offset.y);

        // Names in a script belong to "_GLOBAL" unless they name their
        // namespace, whatever list declared the animation.
        char qualified[kMaxQualifiedName + 1];
        // When the name is refused, the frame is kept with an empty texture name.
        if (QualifyName(qualified, AttributeOr(xml, node, "texture", "texresname")))
            frame->SetTextureName(qualified);

        const char* alpha = xml.GetAttribute(node, "alpha", nullptr, kAnyCase);
        // A frame without an alpha attribute gets 0 and is therefore invisible.
        const int alphaValue = alpha ? ReadInt32(alpha) : 0;
        // Clamped before the narrowing cast, which would otherwise turn 300 into 44 and -1 into
        // 255.
        frame->SetAlpha(static_cast<std::uint8_t>(alphaValue < 0 ? 0 : alphaValue > 255 ? 255 : alphaValue));

        // The four numbers are x, y, width and height in that order: 10, 20, 32, 48 is a 32 by 48
        // area at (10, 20).
        const IntQuad rectangle = ParseIntQuad(AttributeOr(xml, node, "rectangle", "texrange"));
        frame->SetX(rectangle.a);
        frame->SetY(rectangle.b);
        frame->SetWidth(rectangle.c);
        frame->SetHeight(rectangle.d);

        // The buffer can be reused because SetTextureName has already copied the text.
        if (QualifyName(qualified, xml.GetAttribute(node, "effect", nullptr, kAnyCase)))
            frame->SetEffectName(qualified);
    }
    return animation.release();
}
