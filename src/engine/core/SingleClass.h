#pragma once

#include <memory>

// The one instance of a class in the process, made on first use. There is no lock: the owner of
// the class sees to it that the first use and DeleteInstance meet no other use.
template <class T>
class CSingleClass {
 public:
  static T& GetInstance() {
    if (!s_pInstance) s_pInstance = std::make_unique<T>();
    return *s_pInstance;
  }

  static void DeleteInstance() { s_pInstance.reset(); }

 private:
  static inline std::unique_ptr<T> s_pInstance;
};
