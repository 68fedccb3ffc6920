# Debian's hardening flags, as dpkg-buildflags gives them on Debian 12 with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all (the compiler builds PIE by default):
# stack protector, format checks, fortified C library calls (which need the
# optimiser, so not in a Debug build) and a read-only relocation table bound
# at start. A fuzz build has sanitizers of its own in their place.
if(NOT QUILLMOOR_FUZZ)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time
                        $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
