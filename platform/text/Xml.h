#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace textlib {

// A document that is not well-formed XML.
class XmlException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One node of a read document: an element with its attributes in document order, or a text
// (character data and CDATA), comment or processing instruction.
class XmlNode {
public:
    enum class Kind { Element, Text, Comment, ProcessingInstruction };

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    [[nodiscard]] bool IsElement() const noexcept { return kind_ == Kind::Element; }
    // The element's tag name ("#text", "#comment" or the target of other nodes).
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    // A text node's text.
    [[nodiscard]] const std::string& value() const noexcept { return value_; }
    [[nodiscard]] bool HasAttributes() const noexcept { return !attributes_.empty(); }
    [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& attributes() const noexcept { return attributes_; }
    // The attribute's value; empty when there is none.
    [[nodiscard]] std::string GetAttribute(std::string_view name) const;
    [[nodiscard]] const std::vector<XmlNode>& children() const noexcept { return children_; }
    // Every text below this node, concatenated in document order.
    [[nodiscard]] std::string InnerText() const;

private:
    friend class XmlDocument;
    Kind kind_ = Kind::Element;
    std::string name_;
    std::string value_;
    std::vector<std::pair<std::string, std::string>> attributes_;
    std::vector<XmlNode> children_;
};

// A parsed XML document (libxml2). Reading never touches the network and expands no external
// entity; a document type declaration is ignored.
class XmlDocument {
public:
    // Throws XmlException, naming the line, for a document that is not well-formed.
    [[nodiscard]] static XmlDocument Parse(std::string_view text);

    // The root element.
    [[nodiscard]] const XmlNode& DocumentElement() const noexcept { return root_; }

private:
    XmlNode root_;
};

}  // namespace textlib
