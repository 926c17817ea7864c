// Stand-ins for a wrong shared-data library: one without the VDSInterface
// export (KV_NO_EXPORT) and one whose export hands out no service.
class SharedDataService;

#ifdef KV_NO_EXPORT
extern "C" __attribute__((visibility("default"))) int VDSSomethingElse() { return 1; }
#else
extern "C" __attribute__((visibility("default"))) SharedDataService* VDSInterface() { return nullptr; }
#endif
