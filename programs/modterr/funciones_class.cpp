/*
 * Describes the automation class clsFunciones so that a client's calls reach a clsFunciones
 * object. Each published member is registered with four things: its parameter list, giving each
 * parameter's mode (by value or by reference) and type; its result type; a lambda that reads the
 * call's arguments by position and forwards them to the object; and a dispatch identifier.
 * Identifiers come only from a member's position in kMembers, so reordering that array changes the
 * published identifiers, while the order of the registrations below does not. Members with a
 * result are registered as methods returning a Variant, and the others as subs.
 */
#include "programs/modterr/funciones_class.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/automation/class_builder.h"
#include "programs/modterr/cls_funciones.h"

namespace qorven {
namespace {

// The members in dispatch-identifier order.
constexpr std::array<std::string_view, 44> kMembers{
    "AutoLimite", "info",           "idpunto",   "PuntoTM",           "Reset",      "killTin",
    "generaTin",  "creaCurvas",     "dist",      "getCurva",          "intZ",       "changeXYZ",
    "addXYZ",     "GetTriangulo",   "GetIntTri", "GetXsec",           "GetXper",    "idxTrianguloAt",
    "Edges",      "getPT",          "getBoundary", "GetExtents",      "getGrid",    "getGrid2",
    "getBreak",   "getHole",        "addBreak",  "addBoundary",       "addHole",    "saveDTM",
    "openDTM",    "puntoDTM",       "Finaliza",  "nuevoPt",           "Do_events",  "BarraProgreso_ini",
    "BarraProgreso_fin", "BarraProgreso", "creaDTM", "creaXYZ",       "txt2list",   "GetEdgetri",
    "swap",       "fileImp"};

// Adds the member's index in kMembers to 0x60030000: "Reset", at index 4, gets 0x60030004, and
// "fileImp", at 43, gets 0x6003002B. A name missing from the array, or spelled differently, gets
// 0x6003002C, one past the last member, so every registered name must match its entry exactly;
// with a duplicate entry the first one wins.
std::int32_t DispId(std::string_view name) {
  const auto at = std::find(kMembers.begin(), kMembers.end(), name);
  return 0x60030000 + static_cast<std::int32_t>(at - kMembers.begin());
}

// Shorthands for parameter descriptors: D is a double by value, RefD a double by reference, S a
// string by value and L a long by value.
ParamInfo D(const char* name) { return ByVal(name, tDouble); }
ParamInfo RefD(const char* name) { return ByRef(name, tDouble); }
ParamInfo S(const char* name) { return ByVal(name, tString); }
ParamInfo L(const char* name) { return ByVal(name, tLong); }

using F = clsFunciones;
using A = CallArgs;

}  // namespace

ClassInfo clsFuncionesClass() {
  ClassBuilder<F> b("clsFunciones");
  // Both helpers capture the builder by reference and look up the identifier by the same name they
  // register, so each registration writes a member's name once.
  const auto method = [&](const char* name, std::vector<ParamInfo> params, TypeSpec result,
                          std::function<Variant(F&, A&)> body) {
    b.Method(name, std::move(params), std::move(result), std::move(body), DispId(name));
  };
  const auto sub = [&](const char* name, std::vector<ParamInfo> params, std::function<void(F&, A&)> body) {
    b.Sub(name, std::move(params), std::move(body), DispId(name));
  };
  // One parameter list shared by addXYZ, getPT, getBoundary, getBreak and getHole; each
  // registration receives its own copy, since the helpers take the list by value.
  const std::vector<ParamInfo> xyz{D("X"), D("Y"), D("z")};

  // Bodies read arguments by their position in the declared list, so a.Double(0) is the first
  // parameter; adding or reordering parameters means renumbering the reads to match.
  method("AutoLimite", {}, tString, [](F& f, A&) { return Variant(f.AutoLimite()); });
  method("info", {}, tVariant, [](F& f, A&) { return f.info(); });
  // n is declared by reference, but the body only reads its value through a.Long(0).
  method("idpunto", {ByRef("n", tLong)}, tVariant, [](F& f, A& a) { return f.idpunto(a.Long(0)); });
  method("PuntoTM", {ByRef("n", tLong)}, tString, [](F& f, A& a) { return Variant(f.PuntoTM(a.Long(0))); });
  method("Reset", {}, tVariant, [](F& f, A&) { return f.Reset(); });
  sub("killTin", {S("file")}, [](F& f, A& a) { f.killTin(a.String(0)); });
  sub("generaTin", {S("ruta")}, [](F& f, A& a) { f.generaTin(a.String(0)); });
  // The four arguments are read as two doubles and then two longs, matching the declaration, and
  // the result is declared as an object of the Collection class.
  method("creaCurvas", {D("inter"), D("inicio"), L("modo"), L("suaviz")}, ObjectOf("Collection"),
         [](F& f, A& a) { return Variant(f.creaCurvas(a.Double(0), a.Double(1), a.Long(2), a.Long(3))); });
  // All four coordinates are declared by reference, and the body only reads them.
  method("dist", {RefD("x1"), RefD("y1"), RefD("x2"), RefD("y2")}, tDouble,
         [](F& f, A& a) { return Variant(f.dist(a.Double(0), a.Double(1), a.Double(2), a.Double(3))); });
  method("getCurva", {L("i")}, tString, [](F& f, A& a) { return Variant(f.getCurva(a.Long(0))); });
  method("intZ", {D("X"), D("Y")}, tDouble, [](F& f, A& a) { return Variant(f.intZ(a.Double(0), a.Double(1))); });
  sub("changeXYZ", {D("X"), D("Y"), D("z"), D("x1"), D("y1"), D("z1")}, [](F& f, A& a) {
    f.changeXYZ(a.Double(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4), a.Double(5));
  });
  sub("addXYZ", xyz, [](F& f, A& a) { f.addXYZ(a.Double(0), a.Double(1), a.Double(2)); });
  method("GetTriangulo", {L("i")}, tString, [](F& f, A& a) { return Variant(f.GetTriangulo(a.Long(0))); });
  // Nine coordinates, three for each vertex of the client's triangle; only x1 is declared by
  // value, the other eight by reference, and the body only reads all nine.
  method("GetIntTri",
         {D("x1"), RefD("y1"), RefD("z1"), RefD("x2"), RefD("y2"), RefD("z2"), RefD("x3"), RefD("y3"), RefD("z3")},
         tString, [](F& f, A& a) {
           return Variant(f.GetIntTri(a.Double(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4), a.Double(5),
                                      a.Double(6), a.Double(7), a.Double(8)));
         });
  method("GetXsec", {D("x1"), D("y1"), D("x2"), D("y2"), ByRef("corta", tInteger)}, tString, [](F& f, A& a) {
    return Variant(f.GetXsec(a.Double(0), a.Double(1), a.Double(2), a.Double(3), a.Integer(4)));
  });
  method("GetXper", {S("poly")}, tString, [](F& f, A& a) { return Variant(f.GetXper(a.String(0))); });
  method("idxTrianguloAt", {D("X"), D("Y")}, tLong,
         [](F& f, A& a) { return Variant(f.idxTrianguloAt(a.Double(0), a.Double(1))); });
  method("Edges", {}, tLong, [](F& f, A&) { return Variant(f.Edges()); });
  method("getPT", xyz, tBoolean, [](F& f, A& a) { return Variant(f.getPT(a.Double(0), a.Double(1), a.Double(2))); });
  method("getBoundary", xyz, tVariant, [](F& f, A& a) { return f.getBoundary(a.Double(0), a.Double(1), a.Double(2)); });
  method("GetExtents", {}, tString, [](F& f, A&) { return Variant(f.GetExtents()); });
  // getGrid and getGrid2 differ only in the type of lado: a double for the first, a long for the
  // second.
  sub("getGrid", {S("FileGrid"), D("lado")}, [](F& f, A& a) { f.getGrid(a.String(0), a.Double(1)); });
  sub("getGrid2", {S("FileGrid"), L("lado")}, [](F& f, A& a) { f.getGrid2(a.String(0), a.Long(1)); });
  method("getBreak", xyz, tVariant, [](F& f, A& a) { return f.getBreak(a.Double(0), a.Double(1), a.Double(2)); });
  method("getHole", xyz, tVariant, [](F& f, A& a) { return f.getHole(a.Double(0), a.Double(1), a.Double(2)); });
  method("addBreak", {}, tVariant, [](F& f, A&) { return f.addBreak(); });
  method("addBoundary", {}, tVariant, [](F& f, A&) { return f.addBoundary(); });
  method("addHole", {}, tVariant, [](F& f, A&) { return f.addHole(); });
  method("saveDTM", {S("Tag"), S("nombre")}, tVariant,
         [](F& f, A& a) { return f.saveDTM(a.String(0), a.String(1)); });
  method("openDTM", {S("nombre")}, ObjectOf("TriangleMesh"),
         [](F& f, A& a) { return Variant(f.openDTM(a.String(0))); });
  method("puntoDTM", {L("i")}, tString, [](F& f, A& a) { return Variant(f.puntoDTM(a.Long(0))); });
  sub("Finaliza", {}, [](F& f, A&) { f.Finaliza(); });
  method("nuevoPt", {}, tVariant, [](F& f, A&) { return f.nuevoPt(); });
  method("Do_events", {}, tVariant, [](F& f, A&) { return f.Do_events(); });
  method("BarraProgreso_ini", {L("Max")}, tVariant, [](F& f, A& a) { return f.BarraProgreso_ini(a.Long(0)); });
  method("BarraProgreso_fin", {}, tVariant, [](F& f, A&) { return f.BarraProgreso_fin(); });
  method("BarraProgreso", {L("valor")}, tVariant, [](F& f, A& a) { return f.BarraProgreso(a.Long(0)); });
  method("creaDTM", {S("rutaSup"), S("Tag"), D("Radius"), D("ladoMax")}, tVariant,
         [](F& f, A& a) { return f.creaDTM(a.String(0), a.String(1), a.Double(2), a.Double(3)); });
  method("creaXYZ", {S("rutaXyz")}, tVariant, [](F& f, A& a) { return f.creaXYZ(a.String(0)); });
  method("txt2list", {S("text"), ByRef("delim", tString)}, tString,
         [](F& f, A& a) { return Variant(f.txt2list(a.String(0), a.String(1))); });
  method("GetEdgetri", {L("Index")}, tString, [](F& f, A& a) { return Variant(f.GetEdgetri(a.Long(0))); });
  method("swap", {D("x1"), D("y1"), D("x2"), D("y2")}, tVariant,
         [](F& f, A& a) { return f.swap(a.Double(0), a.Double(1), a.Double(2), a.Double(3)); });
  // The longest list: three strings, two doubles and creatin as an integer by value, read in that
  // order from indexes 0 to 5.
  method("fileImp", {S("FileName"), S("rutaSup"), S("supName"), D("Radius"), D("ladoMax"), ByVal("creatin", tInteger)},
         tVariant, [](F& f, A& a) {
           return f.fileImp(a.String(0), a.String(1), a.String(2), a.Double(3), a.Double(4), a.Integer(5));
         });
  // The class is built after 44 registrations, one for each entry of kMembers.
  return b.Build();
}

}  // namespace qorven
