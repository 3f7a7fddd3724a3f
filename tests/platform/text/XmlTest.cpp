/*
 * Parses small XML documents into a node tree and checks what the tree keeps: child order,
 * attributes and text. Malformed input must raise an XmlException that tells where parsing failed.
 */
#include "platform/text/Xml.h"

#include <gtest/gtest.h>

using textlib::XmlDocument;
using textlib::XmlException;
using textlib::XmlNode;

TEST(XmlTest, ReadsElementsAttributesAndInnerTextInOrder) {
    const auto doc = XmlDocument::Parse(R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <!-- presets -->
  <string-array name="TDDisPresetProperties"><item>#os</item>text<item>#device<![CDATA[_id]]></item></string-array>
  <bool name="DisableCSharpException"> TRUE </bool>
  <plain>no attributes</plain>
</resources>)");
    const XmlNode& root = doc.DocumentElement();
    EXPECT_EQ(root.name(), "resources");
    std::vector<const XmlNode*> elements;
    for (const auto& child : root.children())
        if (child.IsElement()) elements.push_back(&child);
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0]->GetAttribute("name"), "TDDisPresetProperties");
    EXPECT_EQ(elements[0]->children().size(), 3u);  // two items and a text between them
    // Plain text and CDATA are joined: "#device" and "_id" give "#device_id".
    EXPECT_EQ(elements[0]->children()[2].InnerText(), "#device_id");
    EXPECT_EQ(elements[1]->InnerText(), " TRUE ");
    EXPECT_FALSE(elements[2]->HasAttributes());
    // A missing attribute reads as an empty string and does not raise.
    EXPECT_EQ(elements[2]->GetAttribute("name"), "");
}

TEST(XmlTest, MalformedDocumentsRaiseWithTheLine) {
    try {
        (void)XmlDocument::Parse("<resources>\n<item>\n</resources>");
        FAIL() << "no error";
    } catch (const XmlException& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
    EXPECT_THROW((void)XmlDocument::Parse(""), XmlException);
    // A second root element is an error.
    EXPECT_THROW((void)XmlDocument::Parse("<a></a><b/>"), XmlException);
}

TEST(XmlTest, ExternalEntitiesAreNotRead) {
    const auto doc = XmlDocument::Parse(R"(<!DOCTYPE r [<!ENTITY x SYSTEM "file:///etc/passwd">]><r>&x;</r>)");
    // The entity refers to an external file, so its reference adds no text.
    EXPECT_EQ(doc.DocumentElement().InnerText(), "");
}
