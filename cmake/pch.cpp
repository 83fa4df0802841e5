// Builds the shared precompiled header (cmake/pch.h) once for every area.
