// A fresh thread state with a scripted user whose transcript the test reads.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/thread_state.h"
#include "platform/user/script.h"

class ToolkitTest : public ::testing::Test {
 protected:
  ~ToolkitTest() override { user::setCurrent(nullptr); }

  // The user answers with these script lines.
  void script(std::string_view text) {
    user_ = std::make_unique<user::ScriptUser>(text, "test.script", ".", transcript_);
    user::setCurrent(user_.get());
  }

  std::vector<std::string> transcriptLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out_.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  base::ThreadScope scope_;
  std::ostringstream out_;
  user::Transcript transcript_{out_};
  std::unique_ptr<user::ScriptUser> user_;
};
