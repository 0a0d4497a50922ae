#include <gtest/gtest.h>

#include "engine/core/QelBaseModule.h"
#include "engine/core/QelModuleFactory.h"

namespace {

using namespace Qelcaster;

template <HRESULT Answer>
class AnsweringModule : public CQelBaseModule {
  HRESULT PutData(const BYTE*, DWORD, LONGLONG) override { return Answer; }
  HRESULT ValidateConfig(const qelcaster_config&) override { return S_OK; }
  void OnChangeConfig(const qelcaster_config&) override {}
};

TEST(ModuleFactory, MakesANewModuleFromTheFirstRegistrationOfAKey) {
  CQelModuleFactory factory;
  factory.RegisterSender("Sender", CreateModule<AnsweringModule<1>>, QelTransport::kUdp);
  factory.RegisterSender("Sender", CreateModule<AnsweringModule<2>>, QelTransport::kUdp);
  factory.RegisterSender("Sender", CreateModule<AnsweringModule<3>>, QelTransport::kTcp);
  factory.RegisterSender(nullptr, CreateModule<AnsweringModule<4>>, QelTransport::kRtpOverTcp);
  factory.RegisterModule("Too big", []() -> IQelBaseModule* { throw std::bad_alloc(); });

  const auto identify = [](ModulePtr pModule) { return pModule ? pModule->PutData({}, 0, 0) : 0; };
  EXPECT_EQ(identify(factory.GetModuleByName("Sender")), 1);
  EXPECT_EQ(identify(factory.GetSender(QelTransport::kUdp)), 1);
  EXPECT_EQ(identify(factory.GetSender(QelTransport::kTcp)), 3);
  EXPECT_EQ(identify(factory.GetSender(QelTransport::kRtpOverTcp)), 0);
  EXPECT_EQ(identify(factory.GetModuleByName("Too big")), 0);
}

}  // namespace
