// libvordaime.so is assembled from the subsystem archives; a shared-library
// target needs at least one translation unit of its own, and this is it.
