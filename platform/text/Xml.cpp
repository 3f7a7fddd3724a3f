/*
 * Parses XML with libxml2 and copies the result into XmlNode values, so nothing returned points
 * into the library's memory. Parse turns failures into XmlException before Builder walks down from
 * the root element. GetAttribute and InnerText then read only the copy.
 */
#include "platform/text/Xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>

namespace textlib {
namespace {

// The library uses null for a missing string, and constructing std::string from null is undefined.
std::string Text(const xmlChar* text) { return text ? std::string(reinterpret_cast<const char*>(text)) : std::string(); }

struct DocumentDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextDeleter {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// Walks depth first, which keeps document order. Comments and processing instructions add nothing:
// "<a>x<b>y</b><!--z-->w</a>" gives "xyw".
void AppendInnerText(const XmlNode& node, std::string& out) {
    if (node.kind() == XmlNode::Kind::Text) out += node.value();
    for (const auto& child : node.children()) AppendInnerText(child, out);
}

}  // namespace

// A missing attribute and an empty one look the same to the caller.
std::string XmlNode::GetAttribute(std::string_view name) const {
    for (const auto& [key, value] : attributes_)
        if (key == name) return value;
    return {};
}

std::string XmlNode::InnerText() const {
    std::string out;
    AppendInnerText(*this, out);
    return out;
}

XmlDocument XmlDocument::Parse(std::string_view text) {
    // The parser takes the length as an int, so the cast below depends on this check.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) throw XmlException("XML document too large");
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(xmlNewParserCtxt());
    if (!context) throw XmlException("XML parser unavailable");
    // Network access is off and the library prints nothing; errors are read from the context
    // instead.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, DocumentDeleter> doc(
        xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()), "resource.xml", "UTF-8", options));
    const xmlError* error = xmlCtxtGetLastError(context.get());
    // A tree alone does not prove success: an undeclared namespace prefix is reported as an error
    // while wellFormed stays set. Warnings are let through.
    if (!doc || !context->wellFormed || (error && error->level >= XML_ERR_ERROR)) {
        std::string message = error && error->message ? error->message : "not well-formed";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        const int line = error ? error->line : 0;
        throw XmlException("XML error at line " + std::to_string(line) + ": " + message);
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) throw XmlException("XML document without a root element");

    // Being local to Parse, this struct shares its access to XmlNode's fields, which a free helper
    // would not.
    struct Builder {
        static void Fill(const xmlNode* from, XmlNode& to) {
            to.kind_ = XmlNode::Kind::Element;
            // This is the local name without its namespace prefix: "a:b" is stored as "b".
            to.name_ = Text(from->name);
            for (const xmlAttr* attribute = from->properties; attribute; attribute = attribute->next) {
                // Joins the attribute's text pieces with entities replaced. The string is newly
                // allocated, so it must be freed after Text has copied it.
                xmlChar* value = xmlNodeListGetString(from->doc, attribute->children, 1);
                to.attributes_.emplace_back(Text(attribute->name), Text(value));
                xmlFree(value);
            }
            for (const xmlNode* child = from->children; child; child = child->next) {
                XmlNode node;
                switch (child->type) {
                    case XML_ELEMENT_NODE: Fill(child, node); break;
                    case XML_TEXT_NODE:
                    case XML_CDATA_SECTION_NODE:
                        node.kind_ = XmlNode::Kind::Text;
                        node.name_ = "#text";
                        node.value_ = Text(child->content);
                        break;
                    case XML_COMMENT_NODE:
                        node.kind_ = XmlNode::Kind::Comment;
                        node.name_ = "#comment";
                        node.value_ = Text(child->content);
                        break;
                    case XML_PI_NODE:
                        node.kind_ = XmlNode::Kind::ProcessingInstruction;
                        node.name_ = Text(child->name);
                        node.value_ = Text(child->content);
                        break;
                    // Here continue applies to the for loop and so skips the push_back as well.
                    default: continue;  // entity references and the like stay out
                }
                to.children_.push_back(std::move(node));
            }
        }
    };
    XmlDocument out;
    Builder::Fill(root, out.root_);
    return out;
}

}  // namespace textlib
