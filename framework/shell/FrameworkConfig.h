// The layout file "FrameworkConfig.xml": its layout groups read into trees
// of ConfigNode, the current group, the node search and the attribute
// readers. Every attribute may be written with its English or its Chinese
// name (GBK bytes): the English one is read first, the Chinese one when the
// English one is absent or, for kinds, booleans, colours and alignments,
// not accepted.
//
// The groups are read once at the framework's initialisation and stay until
// its destruction; panels keep pointers to their nodes. All of it runs on
// the user-interface thread.
#pragma once

#include <cstddef>
#include <string>

#include "framework/shell/ConfigNode.h"

class TiXmlElement;

// The layout INI's section and keys, with their defaults.
inline constexpr const char* kFrameworkConfigSection = "FRAMEWORKCONFIG";
inline constexpr const char* kGroupIdKey = "FWGroupID";
inline constexpr const char* kConfigFileKey = "CfgFrameworkFile";
inline constexpr const char* kDefaultConfigFile = "FrameworkConfig.xml";

// Nesting deeper than this is refused as malformed before it is parsed:
// the XML parser recurses once per level.
inline constexpr int kMaxLayoutDepth = 512;

// Reads the current group id ("FWGroupID", default 0) and every layout group
// of the file that "CfgFrameworkFile" names (default "FrameworkConfig.xml",
// against the resource directory). 1, or 0 (no groups) when the file cannot
// be read, is malformed, nests too deeply, holds markup TinyXML may read
// into another structure (CheckXmlNesting) or has no root element.
[[nodiscard]] int LoadFrameworkConfig();
// The groups from the layout file's text, in place of those read before
// (LoadFrameworkConfig without the INI and the file). 1, or 0 with no groups
// when the text is malformed, nests too deeply, holds markup TinyXML may
// read into another structure or has no root element.
[[nodiscard]] int ReadFrameworkConfig(const char* text, size_t length);
// Deletes every group with its nodes.
void ClearConfigGroups();

// The first group whose id is id; null when none.
ConfigNode* FindConfigGroup(int id);
int GetConfigGroupCount();
// The index-th group in file order; null outside the list.
ConfigNode* GetConfigGroup(int index);
int GetConfigGroupId();
// Only the framework's layout switch changes it.
void SetConfigGroupId(int id);

// Depth first, pre-order: node itself, then each child's subtree in file
// order; the first node that matches, or null.
ConfigNode* FindConfigNode(ConfigNode* node, const ConfigMatch& match);
// FindConfigNode in the first group of the current id; null when none.
ConfigNode* FindConfigNodeInGroup(const ConfigMatch& match);

// Reads element into node (the node's defaults first, then its attributes,
// its class's extras and its child "GUI" elements). 0 only for a null
// element or node.
int ParseConfigNode(const TiXmlElement* element, ConfigNode* node);

// Attribute readers: 1 when the attribute is present and its value is
// accepted; otherwise 0 and out = def.
int ReadStringAttribute(const TiXmlElement* element, const char* name, std::string* out, const std::string& def);
// atoi of the text (0 for a text that is not a number).
int ReadIntAttribute(const TiXmlElement* element, const char* name, int* out, int def);
// "x, y" (ParseIntPair).
int ReadPointAttribute(const TiXmlElement* element, const char* name, plat::POINT* out, plat::POINT def);
// "FALSE", "0" and "否" are false; any other text, the empty one included,
// is true.
int ReadBoolAttribute(const TiXmlElement* element, const char* name, int* out, int def);
// "0x" then hexadecimal, else decimal; empty is not accepted. 32-bit ARGB.
int ReadColorAttribute(const TiXmlElement* element, const char* name, int* out, int def);
// A type name ControlKindFromName knows.
int ReadTypeAttribute(const TiXmlElement* element, const char* name, int* out, int def);
// "LEFT"/"0"/"左", "CENTER"/"1"/"中", "CENTEREX"/"2"/"居中", "RIGHT"/"3"/"右".
int ReadHorAlignAttribute(const TiXmlElement* element, const char* name, int* out, int def);
// "TOP"/"0"/"上", "CENTER"/"1"/"中", "CENTEREX"/"2"/"居中", "BOTTOM"/"3"/"下".
int ReadVerAlignAttribute(const TiXmlElement* element, const char* name, int* out, int def);

