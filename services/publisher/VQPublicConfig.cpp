/*
 * Loads the built-in XML text and copies the settings it recognises into the class's static
 * fields; a missing or empty resource leaves them as they were. Values are stored while the
 * children are walked, so names read before a bad flag throws stay in the list.
 */
#include "services/publisher/VQPublicConfig.h"

#include <stdexcept>

#include "platform/core/AsciiText.h"
#include "platform/core/Resources.h"
#include "platform/text/Xml.h"

namespace Com::Hollowmar::DataAcqu {
namespace {

// Case and surrounding blanks do not matter: " True\n" gives true, while "1" or an empty text
// throws.
bool ParseBool(const std::string& text) {
    const std::string word = engine::ToLowerAscii(std::string(engine::TrimSpacesTabsAndLineEnds(text)));
    if (word == "true") return true;
    if (word == "false") return false;
    throw std::runtime_error("String '" + text + "' was not recognized as a valid Boolean.");
}

}  // namespace

void VQPublicConfig::GetPublicConfig() {
    const std::optional<std::string> text = engine::Resources::LoadText(kResourceName);
    if (!text || text->empty()) return;
    const textlib::XmlDocument document = textlib::XmlDocument::Parse(*text);
    const textlib::XmlNode& root = document.DocumentElement();
    if (root.name() != "resources") throw std::runtime_error("ta_public_config: no \"resources\" element");
    for (const textlib::XmlNode& item : root.children()) {
        // Skips the text between elements as well as elements that carry no attribute to name
        // them.
        if (!item.IsElement() || !item.HasAttributes()) continue;
        const std::string name = item.GetAttribute("name");
        if (name == "TDDisPresetProperties") {
            for (const textlib::XmlNode& child : item.children())
                if (child.IsElement()) DisPresetProperties.push_back(child.InnerText());
        } else if (name == "DisableCSharpException") {
            DisableCSharpException = ParseBool(item.InnerText());
        }
    }
}

}  // namespace Com::Hollowmar::DataAcqu
