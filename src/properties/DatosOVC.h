#pragma once
// The cadastre section of a registry-note XML (DatosOVC) applied to the finca record being
// imported: the note is the primary source, so the cadastre only fills what the note left empty,
// and it may correct whether the finca is rustic or urban.
namespace pugi {
class xml_node;
}

// Changes fields of DMEscanerFincas->CDSFinca (in edit or insert). An absent element, or one with
// empty text, changes nothing.
void BuscaDatosOVC(const pugi::xml_node& datosOVC);
