#pragma once

// A program-wide object that the programs and the tests install, and the
// default `Fallback` that stands in while none is installed (or after the
// installed one is taken back with nullptr).
template <class Interface, class Fallback = Interface> class InstalledObject
{
public:
    Interface& get() const { return m_installed ? *m_installed : fallback(); }
    void install(Interface* object) { m_installed = object; }

private:
    static Interface& fallback()
    {
        static Fallback object;
        return object;
    }

    Interface* m_installed = nullptr;
};
