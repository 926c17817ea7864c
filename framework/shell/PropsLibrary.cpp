// The props library: the catalogue from the props list file and the own
// user's props.
#include "framework/shell/PropsLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "engine/core/XmlDocument.h"
#include "framework/shell/UserPropsTable.h"

namespace {

// The element names are the file's own, compared exactly.
constexpr int kExact = 1;

// Returns the document through its own Release, so both loaders can leave at any failed step and
// the document is still given back.
struct XmlRelease {
    void operator()(IXmlDocument* xml) const
    {
        if (xml)
            xml->Release();
    }
};
using XmlPtr = std::unique_ptr<IXmlDocument, XmlRelease>;

std::string Attribute(IXmlDocument* xml, int node, const char* name)
{
    // A std::string must not be built from a null pointer, so a null answer becomes empty text
    // here, which Fill then treats as a missing key.
    const char* value = xml->GetAttribute(node, name, "", kExact);
    return value ? value : "";
}

// N is deduced from both arrays, so a length or element type that differs between two records
// stops the build instead of cutting or overrunning the copy.
template <typename T, std::size_t N>
void CopyArray(T (&to)[N], const T (&from)[N])
{
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

} // namespace

PropsLibrary::PropsLibrary() = default;
PropsLibrary::~PropsLibrary() = default;

void PropsLibrary::OnChanged(const PropsData*) {}

int PropsLibrary::LoadFile(const char* path)
{
    XmlPtr xml(CreateXmlDocument());
    if (!xml || !path || !xml->LoadFile(path, 0))
        return 0;
    return Fill(xml.get());
}

int PropsLibrary::LoadText(const char* data, unsigned length)
{
    XmlPtr xml(CreateXmlDocument());
    if (!xml || !xml->LoadMemory(data, length, 0))
        return 0;
    return Fill(xml.get());
}

// Builds both catalogues in local maps and swaps them in at the end, so the members are never half
// filled. A document without a root skips both loops, yet still answers 1 and leaves both
// catalogues empty.
int PropsLibrary::Fill(IXmlDocument* xml)
{
    std::map<int, PropsEntry> props;
    std::map<int, PropSetEntry> propSets;
    const int root = xml->FirstRoot(nullptr, kExact);
    for (int list = root ? xml->FirstChild(root, "propslist", kExact) : 0; list;
         list = xml->NextSibling(list, "propslist", kExact)) {
        for (int e = xml->FirstChild(list, "props", kExact); e; e = xml->NextSibling(e, "props", kExact)) {
            PropsEntry entry{Attribute(xml, e, "id"),        Attribute(xml, e, "name"),
                             Attribute(xml, e, "propsid"),   Attribute(xml, e, "pricetype"),
                             Attribute(xml, e, "price"),     Attribute(xml, e, "awardsr"),
                             Attribute(xml, e, "awarddou")};
            if (entry.propsId.empty())
                continue;
            // The key must be read before the entry is moved away below. Text that does not start
            // with a number gives 0, so "abc" and "0" collide, as do "12" and "12x"; the first one
            // stays.
            const int key = std::atoi(entry.propsId.c_str());
            props.emplace(key, std::move(entry)); // the first of a key stays
        }
    }
    for (int list = root ? xml->FirstChild(root, "propses", kExact) : 0; list;
         list = xml->NextSibling(list, "propses", kExact)) {
        for (int e = xml->FirstChild(list, "props", kExact); e; e = xml->NextSibling(e, "props", kExact)) {
            PropSetEntry entry{Attribute(xml, e, "id"),        Attribute(xml, e, "name"),
                               Attribute(xml, e, "propsid"),   Attribute(xml, e, "pricetype"),
                               Attribute(xml, e, "price"),     Attribute(xml, e, "awardsr")};
            if (entry.id.empty())
                continue;
            const int key = std::atoi(entry.id.c_str());
            propSets.emplace(key, std::move(entry));
        }
    }
    // The old entries now die with the locals on return, so a pointer got earlier from FindProp or
    // FindPropSet must not be kept across a load.
    m_props.swap(props);
    m_propSets.swap(propSets);
    return 1;
}

// The count comes with the record and may exceed its arrays, so every loop over the pairs is
// bounded here: 120 reads 99 pairs, and a negative count reads none.
int PropsLibrary::PairCount() const { return std::min<int>(m_own.propCount, static_cast<int>(kPropsItemRoom)); }

int PropsLibrary::SetOwnProps(const PropsData* record)
{
    if (!record)
        return 0; // nothing to copy
    // Copied before the loop because PairCount reads m_own, not the argument.
    m_own = *record;
    m_owned.clear();
    // An id is listed once per pair with a positive count: pairs (7, 2), (8, 0), (7, 1) give the
    // owned list 7, 7, while GetPropCount(7) answers 2 from the first pair alone.
    for (int i = 0; i < PairCount(); ++i)
        if (m_own.propCounts[i] > 0)
            m_owned.push_back(m_own.propIds[i]);
    // Called last, so an override already finds the new record and owned list through the getters.
    OnChanged(&m_own);
    return 1;
}

int PropsLibrary::SetOwnPropsFromUser(const UserPropsRecord* user)
{
    if (!user)
        return 0;
    // Zero-filled, so a field that gets no line below reaches m_own as 0 rather than as an
    // indeterminate value.
    PropsData data{};
    data.result = 0;
    data.money = user->money;
    data.value1 = user->value1;
    data.value2 = user->value2;
    data.valueCount = user->valueCount;
    CopyArray(data.values, user->values);
    data.propCount = user->propCount;
    CopyArray(data.propIds, user->propIds);
    CopyArray(data.propCounts, user->propCounts);
    data.timedCount = user->timedCount;
    CopyArray(data.timedFirst, user->timedFirst);
    CopyArray(data.timedSecond, user->timedSecond);
    return SetOwnProps(&data);
}

int PropsLibrary::GetPropCount(int propId) const
{
    for (int i = 0; i < PairCount(); ++i)
        if (m_own.propIds[i] == propId)
            return m_own.propCounts[i];
    return 0;
}

const PropsEntry* PropsLibrary::FindProp(int propsId) const
{
    auto it = m_props.find(propsId);
    return it == m_props.end() ? nullptr : &it->second;
}

const PropSetEntry* PropsLibrary::FindPropSet(int id) const
{
    auto it = m_propSets.find(id);
    return it == m_propSets.end() ? nullptr : &it->second;
}
