// The Visual LISP bridge over the LISP stand-in: connection order, the LISP
// calls and texts of each member, and its failures.
#include "host/VlaxObj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acad/mGlobals.h"
#include "base/error.h"
#include "host/Commands.h"
#include "host_test_support.h"

namespace hosttest {
namespace {

using base::Value;

// Stands between the bridge and the LISP interface object and writes down each
// function call: the function's name, then its text arguments.
class Recorder : public base::Object {
 public:
  // The log belongs to the test and must outlive the recorder. The function name stays empty for
  // objects reached through get() and is set for those fetched through Item.
  Recorder(base::ObjectPtr inner, std::vector<std::string>& log, std::string function = {})
      : inner_(std::move(inner)), log_(&log), function_(std::move(function)) {}

  // Wraps what the member returns, so that calls further down the chain are recorded as well.
  // Reading a member leaves no entry of its own.
  Value get(std::string_view member) override {
    return Value(base::ObjectPtr(std::make_shared<Recorder>(inner_->get(member).toObject(), *log_)));
  }
  // Fetching a function by Item is not logged; its name is kept in the new recorder and starts the
  // entry of the later call. Fetching "read" and calling it with "QVL101" gives the one entry
  // "read QVL101".
  Value call(std::string_view member, std::span<const Value> args) override {
    if (base::sameMember(member, "Item")) {
      return Value(base::ObjectPtr(std::make_shared<Recorder>(inner_->call(member, args).toObject(),
                                                              *log_, args[0].toText())));
    }
    // Arguments that are not text are written as "_", since objects and numbers have no fixed text
    // to compare. The entry is stored before the call is passed on, so a call that raises is in
    // the log too.
    std::string entry = function_;
    for (const auto& a : args) entry += a.isText() ? " " + a.toText() : " _";
    log_->push_back(entry);
    return inner_->call(member, args);
  }

 private:
  base::ObjectPtr inner_;
  std::vector<std::string>* log_;
  std::string function_;
};

class VlaxObjTest : public HostTest {
 protected:
  // The bridge finds the application through this global document, so it has to be set before a
  // VlaxObj is made.
  VlaxObjTest() { acad::globals().AcadDoc = doc_; }
  // Has to run before the VlaxObj is constructed, because the constructor fetches the interface
  // object and would otherwise hold the unwrapped one.
  void Record() { doc_->app.object = std::make_shared<Recorder>(doc_->app.object, log_); }
  std::vector<std::string> log_;
};

// The order in which the bridge tries the names: the plain one, then .1, .2 and so on. With 0 it
// is the plain name alone.
std::vector<std::string> NumberedNames(int upTo) {
  std::vector<std::string> names{"VL.Application"};
  for (int i = 1; i <= upTo; ++i) names.push_back("VL.Application." + std::to_string(i));
  return names;
}

TEST_F(VlaxObjTest, ConnectsThroughTheFirstNameThatAnswers) {
  // The first name answers, so one request is enough and none of the numbered ones may follow.
  doc_->app.answers = {"VL.Application"};
  { host::VlaxObj vl; }
  EXPECT_EQ(doc_->app.requests, NumberedNames(0));

  // Forgets the first connection, so that the count below belongs to the second alone.
  doc_->app.requests.clear();
  // The last name of the series: 21 requests are needed, the plain name and 20 numbered ones.
  doc_->app.answers = {"VL.Application.20"};
  vl_.setSymbol("QVL101", Value("3"));
  host::VlaxObj vl;
  EXPECT_EQ(doc_->app.requests, NumberedNames(20));
  EXPECT_EQ(vl.GetLispSymbol("QVL101"), Value("3"));
}

TEST_F(VlaxObjTest, NoAnswerMakesTheFirstMemberCallRaise91) {
  // The constructor tries the whole series and still returns normally. The missing connection
  // shows at the first member call.
  doc_->app.answers.clear();
  host::VlaxObj vl;
  EXPECT_EQ(doc_->app.requests, NumberedNames(20));
  try {
    vl.GetLispSymbol("QVL101");
    FAIL() << "no error";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.number(), base::err::kObjectNotSet);
  }
}

TEST_F(VlaxObjTest, NoDocumentConnectsToNothing) {
  acad::globals().AcadDoc.reset();
  host::VlaxObj vl;
  EXPECT_THROW(vl.EvalLispExpression("1"), base::Error);
}

TEST_F(VlaxObjTest, GetLispVariableGivesTheValueAsText) {
  // Integers of both sizes and text give the same "1", an empty value gives an empty text, and a
  // leading space is kept, so callers comparing the result must allow for it.
  const std::vector<std::pair<Value, std::string>> cases = {
      {Value("1"), "1"},
      {Value(std::int32_t{1}), "1"},
      {Value(std::int16_t{1}), "1"},
      {Value(2.5), "2.5"},
      {Value(), ""},
      {Value(" 1"), " 1"},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    vl_.setSymbol("QVL101", value);
    EXPECT_EQ(host::GetLispVariable("QVL101"), text);
  }
}

TEST_F(VlaxObjTest, GetLispSymbolReadsThenEvaluates) {
  Record();
  vl_.setSymbol("QVL101", Value("5"));
  host::VlaxObj vl;
  EXPECT_EQ(vl.GetLispSymbol("QVL101"), Value("5"));
  // "read" turns the name into a symbol object, which "eval" then receives and which is therefore
  // logged as "_".
  EXPECT_EQ(log_, (std::vector<std::string>{"read QVL101", "eval _"}));
}

TEST_F(VlaxObjTest, AFailingEvaluationGivesAnEmptyText) {
  host::VlaxObj vl;
  // An error during evaluation is swallowed and gives an empty text, not an empty value. The
  // bridge stays usable, as the next expression shows.
  EXPECT_EQ(vl.EvalLispExpression("(car 1)"), Value(std::string()));
  EXPECT_EQ(vl.EvalLispExpression("(+ 1 2)"), Value(std::int32_t{3}));
}

TEST_F(VlaxObjTest, AStatementThatCannotBeReadRaises) {
  host::VlaxObj vl;
  // The missing parenthesis already fails in "read", before anything is evaluated, and that error
  // is passed on to the caller.
  EXPECT_THROW(vl.EvalLispExpression("(+ 1"), base::Error);
}

TEST_F(VlaxObjTest, SetLispSymbolEvaluatesItsExactTexts) {
  Record();
  host::VlaxObj vl;
  // An array within an array, so that the conversion has to go down more than one level.
  vl.SetLispSymbol("PTS", Value(std::vector<Value>{Value(1.5), Value(std::vector<Value>{Value("a")})}));
  // Compared character for character. The literals join into one line, so the space at the end of
  // a piece is part of the expected text.
  const std::string defineHelper =
      "read (defun translate-variant (data) (cond ((= (type data) 'list) (mapcar "
      "'translate-variant data)) ((= (type data) 'variant) (translate-variant "
      "(vlax-variant-value data))) ((= (type data) 'safearray) (mapcar 'translate-variant "
      "(vlax-safearray->list data))) (t data)))";
  // The order matters: the raw value is stored first, the helper is defined before the statement
  // that uses it, and it is set to nil last.
  const std::vector<std::string> expected = {
      "read PTS",
      "set _ _",
      defineHelper,
      "eval _",
      "read (setq PTS(translate-variant PTS))",
      "eval _",
      "read (setq translate-variant nil)",
      "eval _",
  };
  EXPECT_EQ(log_, expected);
  // The array became a plain list, nested ones too, and the helper is gone.
  EXPECT_EQ(vl_.evaluate("(length PTS)"), Value(std::int32_t{2}));
  EXPECT_EQ(vl_.evaluate("(car PTS)"), Value(1.5));
  EXPECT_EQ(vl_.evaluate("(car (cadr PTS))"), Value("a"));
  EXPECT_EQ(vl_.evaluate("translate-variant"), Value());
}

TEST_F(VlaxObjTest, GetLispListGivesTheElementsFromZero) {
  vl_.evaluate("(setq L (list 1 \"b\" 2.5))");
  host::VlaxObj vl;
  // Comparing whole vectors checks the order and the count, and that each element keeps its own
  // type.
  EXPECT_EQ(vl.GetLispList("L"),
            (std::vector<Value>{Value(std::int32_t{1}), Value("b"), Value(2.5)}));
}

TEST_F(VlaxObjTest, GetLispListOfAnEmptyListRaises) {
  // In LISP the empty list and nil are the same, so an unset symbol would be treated like this
  // one.
  vl_.evaluate("(setq L nil)");
  host::VlaxObj vl;
  try {
    vl.GetLispList("L");
    FAIL() << "no error";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.number(), base::err::kSubscript);
  }
}

TEST_F(VlaxObjTest, NullifySymbolSetsEachToNil) {
  // C is not passed on below and must keep its value.
  vl_.evaluate("(setq A 1 B \"x\" C 3)");
  Record();
  host::VlaxObj vl;
  vl.NullifySymbol({Value("A"), Value("B")});
  // One statement per symbol, in the order given, not a single setq for both.
  EXPECT_EQ(log_, (std::vector<std::string>{"read (setq A nil)", "eval _", "read (setq B nil)",
                                            "eval _"}));
  EXPECT_EQ(vl_.evaluate("A"), Value());
  EXPECT_EQ(vl_.evaluate("B"), Value());
  EXPECT_EQ(vl_.evaluate("C"), Value(std::int32_t{3}));
}

}  // namespace
}  // namespace hosttest
