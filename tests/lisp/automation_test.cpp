/*
 * Exercises the LISP interpreter through its automation objects, the way a host would: from the
 * interface object to the active document, its functions, and a funcall on one of them. Values
 * cross this border in both directions. Plain numbers and texts are converted, while symbols and
 * lists come out as wrapped LISP data that can be passed back in. Other tests use the direct
 * calls, such as evaluate and setSymbol, to prepare or check what the bridge sees. Errors arrive
 * as base::Error and are told apart by number.
 */
#include "platform/lisp/automation.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/error.h"
#include "platform/lisp/lisp_error.h"
#include "platform/lisp/visual_lisp.h"

namespace lisp {
namespace {

using base::Value;

// Calls a LISP function the way the host's bridge does: by member name, from
// the interface object down to the function's funcall.
class Bridge {
 public:
  // Walks the objects once and keeps only the functions collection. An interface name that isn't
  // offered raises here.
  explicit Bridge(const VisualLisp& vl, const char* name = "VL.Application") {
    base::ObjectPtr app = vl.interfaceObject(name);
    functions_ = app->get("ActiveDocument").toObject()->get("Functions").toObject();
  }
  // Takes two steps: Item looks the function up by name and returns an object, whose funcall then
  // gets the arguments.
  Value call(const char* function, std::vector<Value> args) {
    const Value item[] = {Value(function)};
    return functions_->call("Item", item).toObject()->call("funcall", args);
  }
  // Reading a name gives a symbol, and evaluating that symbol gives its value.
  Value getSymbol(const char* name) { return call("eval", {call("read", {Value(name)})}); }
  // EvalLispExpression without its error trap.
  Value evalText(const char* text) { return call("eval", {call("read", {Value(text)})}); }

 private:
  base::ObjectPtr functions_;
};

TEST(VisualLispAutomation, ASymbolHoldingTextOrIntegerReadsBackAsThatValue) {
  VisualLisp vl;
  vl.setSymbol("QVL101", Value("1"));
  vl.setSymbol("QVL102", Value(std::int32_t{1}));
  Bridge bridge(vl);
  EXPECT_EQ(bridge.getSymbol("QVL101"), Value("1"));
  EXPECT_EQ(bridge.getSymbol("QVL102"), Value(std::int32_t{1}));
  EXPECT_EQ(vl.evaluate("(setq QVL103 1)"), Value(std::int32_t{1}));
  // Reading folds the case of symbols, so the lower-case name reaches the value set as QVL103.
  EXPECT_EQ(bridge.getSymbol("qvl103"), Value(std::int32_t{1}));
}

TEST(VisualLispAutomation, ReadHandsOutLispDataThatEvalAcceptsBack) {
  VisualLisp vl;
  vl.evaluate("(setq answer (list 1 2))");
  Bridge bridge(vl);
  const Value symbol = bridge.call("read", {Value("answer")});
  ASSERT_TRUE(symbol.isObject());
  // The wrapper is opened to see the datum itself, which must be the symbol and not its value.
  auto* data = dynamic_cast<LispData*>(symbol.toObject().get());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(print(data->datum()), "ANSWER");
  const Value list = bridge.call("eval", {symbol});
  ASSERT_TRUE(list.isObject());
  EXPECT_EQ(bridge.call("length", {list}), Value(std::int32_t{2}));
  // The index counts from 0, so 1 picks the second element, and a 16-bit integer is accepted for
  // it.
  EXPECT_EQ(bridge.call("nth", {Value(std::int16_t{1}), list}), Value(std::int32_t{2}));
  // A number has no need of a wrapper: reading "12" gives a plain integer at once.
  EXPECT_EQ(bridge.call("read", {Value("12")}), Value(std::int32_t{12}));
}

TEST(VisualLispAutomation, ValuesMapBothWays) {
  VisualLisp vl;
  const std::pair<Value, const char*> in[] = {
      {Value(), "nil"},
      {Value(std::int16_t{7}), "7"},
      {Value(std::int32_t{70000}), "70000"},
      {Value(2.5), "2.5"},
      {Value("é \"q\""), "\"é \\\"q\\\"\""},
      {Value(true), "T"},
      {Value(false), "nil"},
      {Value(base::ObjectPtr()), "nil"},
  };
  for (const auto& [value, printed] : in) {
    SCOPED_TRACE(printed);
    EXPECT_EQ(print(fromValue(value)), printed);
  }
  EXPECT_EQ(toValue(Datum::t()), Value(true));
  // Nil comes back as an empty value, so false and a null object, which both become nil, don't
  // survive the round trip.
  EXPECT_EQ(toValue(Datum()), Value());
  EXPECT_EQ(toValue(Datum(3.0)), Value(3.0));
  // An array does survive it, nested values included, while the LISP list below stays wrapped. An
  // array passed in is therefore not yet a plain list, which is why the bridge converts it with
  // translate-variant.
  const Value array = toValue(fromValue(Value(std::vector<Value>{Value(std::int32_t{1}), Value("a")})));
  EXPECT_EQ(array, Value(std::vector<Value>{Value(std::int32_t{1}), Value("a")}));
  EXPECT_EQ(vl.evaluate("'(1 2)").toObject()->typeName(), "LISP data");
}

TEST(VisualLispAutomation, TheBridgesSetSequenceConvertsAndRemovesItsHelper) {
  VisualLisp vl;
  Bridge bridge(vl);
  // SetLispSymbol, step by step, with the texts it evaluates.
  bridge.call("set", {bridge.call("read", {Value("QVL101")}),
                      Value(std::vector<Value>{Value(std::int32_t{1}), Value(std::vector<Value>{Value(2.5)})})});
  // The helper calls itself for lists, unpacks variants and turns safearrays into lists, down to
  // the innermost values; anything else is returned unchanged.
  bridge.evalText(
      "(defun translate-variant (data) (cond ((= (type data) 'list) (mapcar 'translate-variant "
      "data)) ((= (type data) 'variant) (translate-variant (vlax-variant-value data))) ((= (type "
      "data) 'safearray) (mapcar 'translate-variant (vlax-safearray->list data))) (t data)))");
  // The symbol is replaced by its converted value: the array holding 1 and an array with 2.5
  // becomes (1 (2.5)).
  bridge.evalText("(setq QVL101(translate-variant QVL101))");
  EXPECT_TRUE(bridge.evalText("(setq translate-variant nil)").isEmpty());

  EXPECT_EQ(vl.evaluate("(type QVL101)").toObject()->typeName(), "LISP data");
  EXPECT_EQ(vl.evaluate("(equal QVL101 '(1 (2.5)))"), Value(true));
  EXPECT_TRUE(vl.symbolValue("translate-variant").isEmpty());
  // Functions and variables share one binding per symbol, so setting the name to nil also took the
  // function away.
  EXPECT_THROW(bridge.call("translate-variant", {Value(std::int32_t{1})}), base::Error);
}

TEST(VisualLispAutomation, AFailingEvaluationRaises) {
  VisualLisp vl;
  Bridge bridge(vl);
  try {
    bridge.evalText("(car 5)");
    FAIL() << "no error";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.number(), kErrLisp);
    EXPECT_EQ(e.description(), "LISP error: bad argument type: listp: 5");
  }
  // Text that ends inside a list or a string raises already on reading, before anything is
  // evaluated.
  EXPECT_THROW(bridge.call("read", {Value("(setq a")}), base::Error);
  EXPECT_THROW(bridge.call("read", {Value("\"open")}), base::Error);
  EXPECT_THROW(vl.evaluate("(+ 1"), base::Error);
}

TEST(VisualLispAutomation, OnlyTheListedInterfaceNamesAnswer) {
  VisualLisp vl;
  EXPECT_NE(vl.interfaceObject("VL.Application"), nullptr);
  // Case is ignored, and both spellings give the very same object.
  EXPECT_EQ(vl.interfaceObject("vl.application"), vl.interfaceObject("VL.Application"));
  for (const char* other : {"VL.Application.1", "VL.Application.20", "", "Excel.Application"}) {
    SCOPED_TRACE(other);
    try {
      vl.interfaceObject(other);
      ADD_FAILURE() << "answered";
    } catch (const base::Error& e) {
      EXPECT_EQ(e.number(), kErrNoInterface);
    }
  }
  // A list passed to the constructor replaces the default one instead of adding to it, so the
  // plain name no longer answers.
  VisualLisp only20(splitInterfaceNames("VL.Application.20"));
  EXPECT_THROW(only20.interfaceObject("VL.Application"), base::Error);
  // Direct calls don't go through the interface names, so they work whatever the list holds.
  only20.setSymbol("QVL101", Value("3"));
  EXPECT_EQ(Bridge(only20, "VL.Application.20").getSymbol("QVL101"), Value("3"));
}

TEST(VisualLispAutomation, MembersIgnoreCaseAndUnknownOnesRaise438) {
  VisualLisp vl;
  vl.setSymbol("x", Value("v"));
  base::ObjectPtr app = vl.interfaceObject("VL.Application");
  base::ObjectPtr fns = app->get("activedocument").toObject()->get("FUNCTIONS").toObject();
  const Value item[] = {Value("EVAL")};
  base::ObjectPtr eval = fns->call("item", item).toObject();
  const Value read[] = {Value("Read")};
  const Value name[] = {Value("x")};
  // Reads the name x into a symbol with every member in a different case, ready to be handed to
  // eval.
  const Value sym[] = {fns->call("ITEM", read).toObject()->call("FunCall", name)};
  EXPECT_EQ(eval->call("FUNCALL", sym), Value("v"));
  try {
    app->get("Documents");
    FAIL() << "no error";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.number(), base::err::kNoSuchMember);
  }
}

TEST(VisualLispAutomation, EachDocumentHasItsOwnSymbols) {
  VisualLisp a, b;
  a.setSymbol("QVL101", Value("1"));
  EXPECT_EQ(a.symbolValue("qvl101"), Value("1"));
  EXPECT_TRUE(b.symbolValue("QVL101").isEmpty());
  // Storing an empty value is the same as unsetting the symbol.
  a.setSymbol("QVL101", Value());
  EXPECT_TRUE(a.symbolValue("QVL101").isEmpty());
}

TEST(VisualLispAutomation, SplitsAnOptionsListOfInterfaceNames) {
  using V = std::vector<std::string>;
  EXPECT_EQ(splitInterfaceNames("VL.Application"), V{"VL.Application"});
  // Blanks around a name are trimmed, and the empty pieces left by the trailing commas are
  // dropped.
  EXPECT_EQ(splitInterfaceNames(" VL.Application , VL.Application.20,,"),
            (V{"VL.Application", "VL.Application.20"}));
  EXPECT_EQ(splitInterfaceNames(""), V{});
}

}  // namespace
}  // namespace lisp
