/*
 * Builds an IP-XACT component document as a pugixml tree from an IpxactDocument and writes it
 * through WriteKitOutputFile. WriteIpxactDocument makes the root, declares the namespaces on it
 * and hands each component to write_component. write_component fills in the vendor data, one view
 * and one componentInstantiation per IpxactView, the ports, and a single file set that names the
 * source file. Views and instantiations are tied together by instantiation_name, and every
 * instantiation points at the one file set named kFileSetName, so those names must stay in step.
 * Children are appended in the order they appear in the file, so reordering the calls reorders the
 * XML.
 */
#include "verific/util/IpxactWriter.h"

#include <pugixml.hpp>

#include <ostream>

#include "verific/util/KitOutputFile.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/XmlText.h"

namespace Verific {

namespace {

constexpr const char* kIpxactNamespace = "http://www.accellera.org/XMLSchema/IPXACT/1685-2014";
constexpr const char* kSchemaLocation =
    "http://www.accellera.org/XMLSchema/IPXACT/1685-2014 http://www.accellera.org/XMLSchema/IPXACT/1685-2014/index.xsd";
constexpr const char* kFileSetName = "source_files";

// Element text goes through XmlText before it reaches the tree; the new element is returned so a
// caller can hang more under it.
pugi::xml_node text_child(pugi::xml_node parent, const char* name, const std::string& text) {
  pugi::xml_node child = parent.append_child(name);
  child.text().set(XmlText(text).c_str());
  return child;
}

// The prefixes are declared once, on whichever element is the root: the single component or the
// vendor wrapper.
void declare_namespaces(pugi::xml_node root, const IpxactDocument& document) {
  root.append_attribute("xmlns:ipxact") = kIpxactNamespace;
  root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
  root.append_attribute("xmlns:vauldry") = XmlText(document.extension_namespace).c_str();
  root.append_attribute("xsi:schemaLocation") = kSchemaLocation;
}

// An empty list writes nothing, not even the list element; each bound becomes one item with left
// and right as given, e.g. a Verilog [7:0] as left 7 and right 0.
void write_bounds(pugi::xml_node parent, const char* list, const char* item, const std::vector<IpxactBounds>& bounds) {
  if (bounds.empty()) return;
  pugi::xml_node node = parent.append_child(list);
  for (const IpxactBounds& bound : bounds) {
    pugi::xml_node entry = node.append_child(item);
    text_child(entry, "ipxact:left", bound.left);
    text_child(entry, "ipxact:right", bound.right);
  }
}

// Both the view's componentInstantiationRef and the instantiation's own name come from here, so a
// view named rtl refers to rtl_implementation.
std::string instantiation_name(const IpxactView& view) { return view.name + "_implementation"; }

void write_port(pugi::xml_node ports, const IpxactPort& port, const IpxactComponent& component) {
  pugi::xml_node node = ports.append_child("ipxact:port");
  text_child(node, "ipxact:name", port.name);
  pugi::xml_node wire = node.append_child("ipxact:wire");
  text_child(wire, "ipxact:direction", port.direction);
  write_bounds(wire, "ipxact:vectors", "ipxact:vector", port.vectors);
  if (!port.type_name.empty()) {
    pugi::xml_node type = wire.append_child("ipxact:wireTypeDefs").append_child("ipxact:wireTypeDef");
    text_child(type, "ipxact:typeName", port.type_name);
    // The port's type definition carries a viewRef for each view of the component.
    for (const IpxactView& view : component.views) text_child(type, "ipxact:viewRef", view.name);
  }
  write_bounds(node, "ipxact:arrays", "ipxact:array", port.arrays);
}

// Each view gets its own instantiation, and each instantiation repeats the component's parameters;
// parameterId reuses the parameter name.
void write_instantiation(pugi::xml_node instantiations, const IpxactView& view, const IpxactComponent& component,
                         const IpxactDocument& document) {
  pugi::xml_node node = instantiations.append_child("ipxact:componentInstantiation");
  text_child(node, "ipxact:name", instantiation_name(view));
  text_child(node, "ipxact:language", component.language);
  text_child(node, "ipxact:libraryName", document.library);
  text_child(node, "ipxact:moduleName", component.name);
  // An empty architecture (a Verilog module, or an entity without one) writes no architectureName
  // element.
  if (!view.architecture.empty()) text_child(node, "ipxact:architectureName", view.architecture);
  if (!component.parameters.empty()) {
    pugi::xml_node parameters = node.append_child("ipxact:moduleParameters");
    for (const IpxactParameter& parameter : component.parameters) {
      pugi::xml_node entry = parameters.append_child("ipxact:moduleParameter");
      entry.append_attribute("parameterId") = XmlText(parameter.name).c_str();
      entry.append_attribute("resolve") = "user";
      text_child(entry, "ipxact:name", parameter.name);
      text_child(entry, "ipxact:value", parameter.value);
    }
  }
  // This reference must match the name write_component gives its one file set.
  text_child(node.append_child("ipxact:fileSetRef"), "ipxact:localName", kFileSetName);
}

void write_component(pugi::xml_node component_node, const IpxactComponent& component,
                     const IpxactDocument& document) {
  text_child(component_node, "ipxact:vendor", document.vendor);
  text_child(component_node, "ipxact:library", document.library);
  text_child(component_node, "ipxact:name", component.name);
  text_child(component_node, "ipxact:version", document.version);
  pugi::xml_node model = component_node.append_child("ipxact:model");
  pugi::xml_node views = model.append_child("ipxact:views");
  for (const IpxactView& view : component.views) {
    pugi::xml_node node = views.append_child("ipxact:view");
    text_child(node, "ipxact:name", view.name);
    text_child(node, "ipxact:componentInstantiationRef", instantiation_name(view));
  }
  pugi::xml_node instantiations = model.append_child("ipxact:instantiations");
  for (const IpxactView& view : component.views) write_instantiation(instantiations, view, component, document);
  // A component without ports gets no ports element at all.
  if (!component.ports.empty()) {
    pugi::xml_node ports = model.append_child("ipxact:ports");
    for (const IpxactPort& port : component.ports) write_port(ports, port, component);
  }
  pugi::xml_node file_set = component_node.append_child("ipxact:fileSets").append_child("ipxact:fileSet");
  text_child(file_set, "ipxact:name", kFileSetName);
  pugi::xml_node file = file_set.append_child("ipxact:file");
  text_child(file, "ipxact:name", document.source_file);
  text_child(file, "ipxact:fileType", component.file_type);
  // The file's logicalName is the library name, the same one each instantiation gives as
  // libraryName.
  text_child(file, "ipxact:logicalName", document.library);
}

}  // namespace

int WriteIpxactDocument(const char* path, const IpxactDocument& document) {
  pugi::xml_document xml;
  pugi::xml_node declaration = xml.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  const bool single = document.components.size() == 1;
  // With exactly one component, that component is the root; with none or several, each goes under
  // the vendor element, so an empty document is an empty wrapper.
  pugi::xml_node root = xml.append_child(single ? "ipxact:component" : "vauldry:components");
  declare_namespaces(root, document);
  for (const IpxactComponent& component : document.components)
    write_component(single ? root : root.append_child("ipxact:component"), component, document);

  // The lambda always answers true, so the result rests only on WriteKitOutputFile opening the
  // file and closing it with everything written.
  const bool written = WriteKitOutputFile(path, document.place, [&xml](std::ostream& out) {
    xml.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return true;
  });
  return written ? 1 : 0;
}

}  // namespace Verific
