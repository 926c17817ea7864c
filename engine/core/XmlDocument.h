// IXmlDocument: the engine's read-only XML object, made by
// CreateXmlDocument and ended with Release. A document is parsed from a copy
// of the caller's bytes; its nodes are reached through integer handles.
//
// Handles: 0 means none; a handle is valid from the call that answered it
// until the next Clear or load, and a handle that the document did not hand
// out (negative, too large, or from an earlier parse) counts as none.
// Names are compared exactly when caseSensitive is non-zero and without
// regard to ASCII letter case otherwise; a null name matches any node.
#pragma once

class IXmlDocument {
public:
    virtual ~IXmlDocument() = default;
    virtual void Release() = 0;

    // Frees the parse, forgets every handle, empties the text and the error.
    virtual void Clear() = 0;
    // mode 0 or 1 (alike); any other mode answers 0. A missing file sets the
    // last error to "cannot open file " and the path.
    [[nodiscard]] virtual int LoadFile(const char* path, int mode) = 0;
    // A parse error sets the last error to the parser's message and leaves
    // the document empty.
    [[nodiscard]] virtual int LoadMemory(const char* data, unsigned length, int mode) = 0;
    virtual int FirstRoot(const char* name, int caseSensitive) = 0;
    // parent 0 (or not a handle of this parse) means the document.
    virtual int FirstChild(int parent, const char* name, int caseSensitive) = 0;
    virtual int NextSibling(int node, const char* name, int caseSensitive) = 0;
    // 0 for a top-level node.
    virtual int Parent(int node) = 0;
    // "" when the node has no name; null for a node that is not a handle.
    virtual const char* GetName(int node) = 0;
    // The node's value text ("" when none); null for a node that is not a
    // handle.
    virtual const char* GetText(int node) = 0;
    virtual const char* GetAttribute(int node, const char* name, const char* def, int caseSensitive) = 0;
    virtual float GetFloatAttribute(int node, const char* name, float def, int caseSensitive) = 0;
    virtual int GetIntAttribute(int node, const char* name, int def, int caseSensitive) = 0;
    // The number of child elements named name (null: all) of parent; with
    // parent 0 the first top-level element of that name is the parent.
    virtual int CountChildren(int parent, const char* name, int caseSensitive) = 0;
    virtual const char* GetLastError() = 0;
};

// A new, empty document; null when it cannot be made.
[[nodiscard]] IXmlDocument* CreateXmlDocument();
