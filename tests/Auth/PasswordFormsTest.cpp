// The forgotten-password and new-password screens' requests against the stand-in server.

#include "Account/AuthStore.h"
#include "Auth/PasswordForgotForm.h"
#include "Auth/PasswordResetForm.h"
#include "Core/AppConfig.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PasswordFormsTest, ResetLinkRequestShowsTheSentStateOrOneFixedText)
{
    DevServer server;
    // ASSERT rather than EXPECT: if the address were refused, the form's request would not go to
    // this test's server.
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    PasswordForgotForm form;
    form.setEmail(u"  "_s + server.demoEmail() + u"\n"_s);
    EXPECT_TRUE(form.canRequest());
    form.submit();
    // submit() returns while the request is still running, so the result can be read only after
    // the event loop has been spun until busy() drops.
    EXPECT_TRUE(form.busy());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !form.busy(); }));
    EXPECT_TRUE(form.sent());
    EXPECT_TRUE(form.error().isEmpty());

    // A server nobody answers on: whatever the cause, the same text.
    ASSERT_TRUE(AppConfig::setBaseURL(closedLoopbackUrl().toString()));
    PasswordForgotForm failing;
    failing.setEmail(u"sans-arobase"_s); // Return sends even what the button refuses
    // The address has no @, so canRequest() refuses it, yet submit() does not consult that check
    // and ends in the fixed failure text.
    EXPECT_FALSE(failing.canRequest());
    failing.submit();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !failing.busy(); }));
    EXPECT_FALSE(failing.sent());
    EXPECT_EQ(failing.error(), QString::fromUtf16(PasswordForgotForm::kRequestFailed));
}

TEST(PasswordFormsTest, NewPasswordFollowsItsRulesAndShowsTheServersRefusal)
{
    DevServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    PasswordResetForm form;
    form.setInitialToken(u"jeton-inconnu"_s);
    EXPECT_EQ(form.token(), u"jeton-inconnu"_s);
    form.setPassword(u"0123456789"_s);
    // Nine characters against ten: the confirmation stops before the final 9, which is enough for
    // a mismatch.
    form.setConfirmation(u"012345678"_s);
    EXPECT_TRUE(form.mismatch());
    EXPECT_FALSE(form.canSubmit());
    form.submit();
    EXPECT_FALSE(form.busy()) << "a mismatch sends nothing";

    form.setConfirmation(u"0123456789"_s);
    EXPECT_TRUE(form.canSubmit());
    form.submit();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !form.busy(); }));
    EXPECT_FALSE(form.done());
    // The wording is left open, since the refusal comes from the server; it is enough that some
    // text is shown.
    EXPECT_FALSE(form.error().isEmpty());
    EXPECT_EQ(form.password(), u"0123456789"_s) << "the entries stay for another try";
}
