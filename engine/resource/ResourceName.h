// Resource kinds and resource names.
//
// Every resource is addressed by its kind and a qualified name: a namespace,
// a dot and a name, both ASCII identifiers. A bare name belongs to the
// namespace "_GLOBAL". Names are compared byte for byte everywhere in the
// manager; only the XML reader matches element and attribute names without
// regard to case.
#pragma once

#include <cstddef>

enum ResourceKind {
    RESOURCE_DATA = 0,       // "resource": the file's bytes
    RESOURCE_TEXTURE = 1,    // "texture": a texture handle
    RESOURCE_ANIMATION = 2,  // "animation": an IAnimation
    RESOURCE_EFFECT = 3,     // "effect": a sound effect sample
    RESOURCE_STREAM = 4,     // "stream": a sound stream
};

inline constexpr int kResourceKindCount = 5;

// Longest qualified name, without the terminator.
inline constexpr std::size_t kMaxQualifiedName = 259;

inline bool IsResourceKind(int kind) { return kind >= 0 && kind < kResourceKindCount; }

// "unknown", "texture", "animation", "effect", "stream"; "invalid" otherwise.
const char* ResourceKindName(int kind);

// The kind's Chinese label for the manager's messages; "未知" otherwise.
const char* ResourceKindLabel(int kind);

// ^[A-Za-z_][0-9A-Za-z_]*$
bool IsIdentifier(const char* text);

// Two identifiers joined by one '.'.
bool IsQualifiedName(const char* text);

// Writes the qualified form of name into out (kMaxQualifiedName + 1 bytes):
// a qualified name unchanged, anything else as "_GLOBAL." + name without
// further checks (so a.b.c becomes _GLOBAL.a.b.c). Answers 0 for a null or
// empty name and for a result longer than kMaxQualifiedName (out is then
// the empty text).
int QualifyResourceName(char* out, const char* name);
