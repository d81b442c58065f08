#pragma once
// Closes a table or dataset when the scope ends, however it ends: the client routines open one for a
// single operation only.
template <typename DataSet>
class CierraAlSalir {
public:
    explicit CierraAlSalir(DataSet& dataset) : dataset_(dataset) {}
    ~CierraAlSalir() { dataset_.Close(); }
    CierraAlSalir(const CierraAlSalir&) = delete;
    CierraAlSalir& operator=(const CierraAlSalir&) = delete;

private:
    DataSet& dataset_;
};
