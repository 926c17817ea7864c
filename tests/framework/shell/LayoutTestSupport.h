// What the layout-file and panel tests share: a resource directory of their
// own with a layout INI naming the layout file, files written by the
// project's layout writer, and the groups read back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/CoreTestUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/IniFile.h"
#include "framework/shell/FrameworkConfig.h"
#include "framework/shell/LayoutIni.h"
#include "framework/shell/uiPanel.h"
#include "tools/layout/LayoutWriter.h"

namespace layouttest {

using kvtools::LayoutElement;
using kvtools::LayoutNode;

// A root element holding the given groups.
inline LayoutElement Document(std::initializer_list<LayoutElement> groups)
{
    LayoutElement root;
    root.name = "Framework";
    for (const auto& g : groups)
        root.Add(g);
    return root;
}

// A group: a GUI element with an id and children.
inline LayoutElement Group(int id, std::initializer_list<LayoutElement> children = {})
{
    LayoutElement g;
    g.Set("ID", std::to_string(id));
    for (const auto& c : children)
        g.Add(c);
    return g;
}

class LayoutFiles {
public:
    LayoutFiles() : m_savedResources(GetResourceDirectory())
    {
        EXPECT_EQ(SetResourceDirectory(m_dir.Win().c_str()), 1);
        m_ini = CreateIniFile();
        SetLayoutIni(m_ini);
    }
    ~LayoutFiles()
    {
        ClearConfigGroups();
        SetConfigGroupId(0);
        SetLayoutIni(nullptr);
        m_ini->Release();
        SetResourceDirectory(m_savedResources.c_str());
    }

    // Sets a key of the layout INI's "FRAMEWORKCONFIG" section.
    void SetKey(const char* key, const std::string& value)
    {
        m_ini->SetValue(kFrameworkConfigSection, key, value.c_str(), nullptr);
    }
    // Writes a file in the resource directory (relative, '/' between names).
    void WriteText(const std::string& relative, const std::string& text)
    {
        coretest::WriteHostFile(m_dir.Host(relative), text);
    }
    void Write(const LayoutElement& root, const std::string& relative = "FrameworkConfig.xml")
    {
        WriteText(relative, kvtools::WriteLayout(root));
    }
    // Writes the document and reads it; the answer of LoadFrameworkConfig.
    int Load(const LayoutElement& root)
    {
        Write(root);
        return LoadFrameworkConfig();
    }
    IIniFile* Ini() const { return m_ini; }

    // Reads doc and builds a root panel of w x h for the group on parent
    // (a kernel or a control), whose CreateChildren should answer expected.
    // The panel belongs to the control tree.
    uiPanel* BuildPanel(GUI* parent, const LayoutElement& doc, int w, int h, int group = 0, int expected = 1)
    {
        EXPECT_EQ(Load(doc), 1);
        auto* panel = new uiPanel;
        EXPECT_EQ(panel->Create("root", w, h, nullptr, 0), 1);
        EXPECT_EQ(panel->SetConfig(FindConfigGroup(group)), 1);
        EXPECT_EQ(parent->AppendChild(panel, 0, 0), 1);
        EXPECT_EQ(panel->CreateChildren(), expected);
        return panel;
    }

private:
    coretest::TempDir m_dir;
    std::string m_savedResources;
    IIniFile* m_ini = nullptr;
};

} // namespace layouttest
