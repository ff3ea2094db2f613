// The project root: the current project, its snapshot's named models, and the
// hierarchy database's model.
#include <gtest/gtest.h>

#include <memory>

#include "host/hdb/khd_root.h"
#include "host/msg/msg_internal_error.h"

namespace {

// The root is one shared object for every test, so each test closes what it opens. The empty name
// stands for the current project, which is the one most recently opened or reopened.
TEST(KhdRoot, TheEmptyNameIsTheCurrentProject) {
  KHD_ROOT* root = KHD_ROOT::get();
  EXPECT_EQ(root->get_project(""), nullptr);
  KHD_PROJECT* first = root->open_project("first");
  KHD_PROJECT* second = root->open_project("second");
  EXPECT_EQ(root->get_project(""), second);
  EXPECT_EQ(root->open_project("first"), first);  // opening again finds it and makes it current
  EXPECT_EQ(root->get_project(""), first);
  EXPECT_EQ(root->get_project("second"), second);

  root->close_project("first");
  // Closing the current project leaves no current project; it does not fall back to "second".
  EXPECT_EQ(root->get_project(""), nullptr);
  EXPECT_EQ(root->get_project("first"), nullptr);
  EXPECT_EQ(root->get_project("second"), second);
  root->close_project("second");
  // Closing a name that was never opened is accepted and changes nothing visible here.
  root->close_project("never opened");
}

TEST(KhdRoot, ModelsAreFoundByName) {
  KHD_MODELS* models = KHD_ROOT::get()->open_project("models")->get_snapshot()->get_models();
  HDB_MODEL* names = static_cast<HDB_MODEL*>(models->add_model("names", std::make_unique<HDB_MODEL>(nullptr)));
  EXPECT_EQ(models->get_model("names", false), names);
  // With true, get_model must find the model: asking that way for a missing name throws, as the
  // checks below show. Names are case-sensitive.
  EXPECT_STREQ(models->get_model("names", true)->get_model_type_string(), HDB_MODEL::s_model_type_string);
  EXPECT_EQ(models->get_model("Names", false), nullptr);
  EXPECT_THROW(models->get_model("Names", true), MSG_INTERNAL_ERROR_EXCEPTION);

  // Adding under a name already in use replaces the earlier model.
  KHD_MODEL* replaced = models->add_model("names", std::make_unique<HDB_MODEL>(nullptr));
  EXPECT_EQ(models->get_model("names", false), replaced);
  models->remove_model("names");
  EXPECT_EQ(models->get_model("names", false), nullptr);
  KHD_ROOT::get()->close_project("models");
}

}  // namespace
