// PropsLibrary: the item view's knowledge of props. It holds the props
// catalogue of the props list file "Props.zip" (an XML text despite its
// name) and the own user's props as the server last reported them, from
// which it derives the props the user owns and how many of each. Every
// change of the own props is told to its owner (OnChanged), which refills
// its cases.
//
// Props list file: the document's first top-level element is the root,
// whatever its name. Each "propslist" child of the root holds "props"
// elements (id, name, propsid, pricetype, price, awardsr, awarddou), keyed
// by the decimal value of "propsid"; each "propses" child holds "props"
// elements (id, name, propsid, pricetype, price, awardsr), keyed by "id". A
// missing attribute reads as empty; an element whose key attribute is empty
// is skipped; of two elements with one key the first is kept.
//
// User-interface thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/net/CommandRecords.h"

class IXmlDocument;
struct UserPropsRecord;

// One "props" element of a "propslist".
struct PropsEntry
{
    std::string id, name, propsId, priceType, price, awardSr, awardDou;
};

// One "props" element of a "propses" (a set of props).
struct PropSetEntry
{
    std::string id, name, propsId, priceType, price, awardSr;
};

class PropsLibrary
{
public:
    PropsLibrary();
    virtual ~PropsLibrary();
    PropsLibrary(const PropsLibrary&) = delete;
    PropsLibrary& operator=(const PropsLibrary&) = delete;

    // The own props changed (record as just set, valid during the call).
    virtual void OnChanged(const PropsData* record);

    // Reads the props list file into both catalogues (replacing them). 0,
    // catalogues unchanged, when the file cannot be read or is not XML.
    [[nodiscard]] int LoadFile(const char* path);
    // The same from a text in memory.
    [[nodiscard]] int LoadText(const char* data, unsigned length);

    // Copies the record; the owned ids become the ids of its pairs whose
    // count is above 0, in order (at most 99 pairs, whatever its count
    // says); then OnChanged. 1.
    int SetOwnProps(const PropsData* record);
    // The same with a record built from the user props store's record
    // (result 0, every other field copied). 0 for null.
    int SetOwnPropsFromUser(const UserPropsRecord* user);
    // The count of the first of the record's pairs (at most 99) holding the
    // id; 0 when none does.
    int GetPropCount(int propId) const;

    const std::vector<int>& GetOwnedProps() const { return m_owned; }
    const PropsData& GetOwnProps() const { return m_own; }
    // Catalogue entries by key; null when there is none.
    const PropsEntry* FindProp(int propsId) const;
    const PropSetEntry* FindPropSet(int id) const;
    int GetCatalogueSize() const { return static_cast<int>(m_props.size()); }
    int GetPropSetCatalogueSize() const { return static_cast<int>(m_propSets.size()); }

private:
    int Fill(IXmlDocument* xml);
    // How many of the record's pairs are read.
    int PairCount() const;

    std::vector<int> m_owned;
    std::map<int, PropsEntry> m_props;
    std::map<int, PropSetEntry> m_propSets;
    PropsData m_own{};
};
