#pragma once

#include <atomic>

namespace platform {

// A process-wide service that tests can exchange: the real one unless another was installed.
// Installed services are not owned.
template <typename Service>
class ServiceSlot {
 public:
  // The installed service, else the process's one Real, made on first use.
  template <typename Real>
  static Service& Get() {
    static Real real;
    Service* installed = installed_.load();
    return installed ? *installed : real;
  }

  // nullptr puts the real one back.
  static void Set(Service* service) { installed_.store(service); }

  // Installs a service for the lifetime of the object, then restores the previous one.
  class Scoped {
   public:
    explicit Scoped(Service& service) : Scoped(&service) {}
    // nullptr installs the real one.
    explicit Scoped(Service* service) : previous_(installed_.exchange(service)) {}
    ~Scoped() { installed_.store(previous_); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

   private:
    Service* previous_;
  };

 private:
  static inline std::atomic<Service*> installed_{nullptr};
};

}  // namespace platform
