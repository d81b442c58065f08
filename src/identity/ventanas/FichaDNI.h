#pragma once
// The client record window: the operator checks what was read from an identity document, matches
// it to a client of the suite's tables, completes it and saves it with its images. What the controls
// mean lives in FichaDNIDatos; this class copies values between the form and the record, asks the
// questions and calls the client routines.
#include "clients/PaginaConyuge.h"
#include "identity/DNIStruct.h"
#include "identity/FichaDNIDatos.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class TClaseCodPostales;
class TConsultaZovar;
struct ResultadoZovar;
namespace Ui {
class TFFichaDNI;
}

class TFFichaDNI : public QDialog {
    Q_OBJECT
public:
    // `reconocimiento`: the record was read from a scan; `esDNI`: an identity card (else a passport).
    TFFichaDNI(QWidget* owner, bool reconocimiento, const QString& anverso, const QString& reverso,
               const TDNIStruct& registro, bool esDNI);
    ~TFFichaDNI() override;

    // After OK: the numbers the window stored.
    const QString& NumeroDocumento() const { return numero_; }
    const QString& NumeroDocumento2() const { return numero2_; }
    // The matched client's code, 0 for a new client.
    int Tag() const { return tag_; }
    bool Completo() const { return completo_; }

    void FichaClienteNueva(bool reducido);
    void RecuperaFichaCliente(bool reducido);
    void ActualizaComponentes();
    void CargaActividades();

    // The spouse page: its controls from the spouse's data (and the linked code into the group's
    // Tag), and emptied for the client's sex.
    void CargaDatosConyuge(const DatosConyuge& datos);
    void VaciaConyuge();

    // ZOVAR's answer about the client's or the spouse's number, into the active client panel or the
    // spouse page: a control takes ZOVAR's value when it is empty or ZOVAR's data prevail. The marks
    // say whether ZOVAR knew the number; an answer that is missing or unreadable changes nothing else.
    void RecuperaFichaClienteZOVAR(const QString& respuesta);
    void RecuperaFichaClienteConyugeZOVAR(const QString& respuesta);

    bool ValidaDocumento(QLineEdit* caja, QComboBox* lista, bool preguntar);
    TDNIStruct CargaClienteEsStruct(bool completo);
    void AceptarClickDNI();
    void AceptarClickTodo();

    // Images: principal (front, back) and the archived document on view (front, back).
    enum Imagen { Anverso, Reverso, Anverso2, Reverso2 };
    const QString& FicheroImagen(Imagen i) const;
    bool ArchivarImagen(const QString& anverso, const QString& reverso);
    void ImagenPrincipalAArchivada(bool avisar);
    void ImagenArchivadaAPrincipal();
    void EliminarImagenArchivada(int orden);
    void MostrarArchivada(bool mostrar);
    // A document scanned while the window is open: offered for the archive. True when taken over.
    bool IncorporarNuevoDocumento(const QStringList& ficheros);
    void Rota(Imagen i, int grados);
    void CambiaClaridadComun(int paso);

    // The window open at the moment (the main window hands new scans to it), or none.
    static TFFichaDNI* Abierta();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void reject() override;

private:
    struct ImagenFicha {
        QString fichero;
        QImage imagen; // the picture as edited (brightness), 24-bit
        bool editada = false;
        QLabel* control = nullptr;
        QSlider* claridad = nullptr;
    };
    struct PanelCliente {
        QLineEdit* documento;
        QComboBox* tipo;
        QLineEdit* nombre;
        QLineEdit* apellidos;
    };

    template <typename T>
    T* control(const char* nombre) const;
    ValoresFicha leeValores() const;
    void muestraValores(const ValoresFicha& valores);
    void cargaListas();
    void conectaControles();
    void numerosAlAbrir(bool esDNI);
    void buscaClienteAlAbrir();
    void fechaValidezAlAbrir(bool reconocimiento);
    PanelCliente panel(bool completo) const;
    void acepta(bool completo);
    void avisoGuardado(const QString& texto);
    bool preguntaSalir();
    void saleDeDocumento(QLineEdit* caja);
    void saleDeApellidos(QLineEdit* caja);
    void recuperaSiConfirma(const QString& pregunta, const QString& explicacion);
    void siguienteTrasDocumento(QLineEdit* caja);
    void vaAPagina(int pagina, const char* foco);
    int sexoCliente() const;
    DatosConyuge leeConyuge() const;
    void cargaConyugeDeCliente(int codigoConyuge);
    void buscaConyuge();
    void nuevoConyuge();
    void cancelaConyuge();
    void guardaConyuge();
    void saleDeDocumentoConyuge();
    void resumenOCR();
    void buscaMunicipio();

    // ZOVAR.
    void iniciaZovar();
    void preguntaZovarCliente(const QString& numero);
    void preguntaZovarConyuge(const QString& numero);
    void marcaZovar(bool respondida, bool conocido);
    void marcaZovarConyuge(bool respondida, bool conocido);
    bool completaDeZovar(TDNIStruct& registro, const ResultadoZovar& zovar) const;
    void muestraCambiosZovar(const TDNIStruct& antes, const TDNIStruct& despues);
    QString avisoCaducidadZovar(const ResultadoZovar& zovar) const;

    // Images.
    void conectaImagenes();
    void poneImagen(Imagen i, const QString& fichero);
    void vaciaImagen(Imagen i);
    void muestraImagen(Imagen i);
    void aplicaClaridad(Imagen i);
    void guardaEditada(Imagen i);
    void intercambia(Imagen a, Imagen b);
    void cargaPrincipalGuardada();
    void cargaListaArchivadas();
    void muestraArchivadaElegida();
    void guardaCambiosArchivada();
    void imprime(Imagen anverso, Imagen reverso);
    void verTamanoReal(Imagen i);
    QString temporal(const QString& prefijo, const QByteArray& bytes);
    int ordenEnVista() const;

    std::unique_ptr<Ui::TFFichaDNI> ui;
    std::unique_ptr<TClaseCodPostales> oPaises;
    std::unique_ptr<TClaseCodPostales> oNacimiento;
    std::unique_ptr<TClaseCodPostales> oDireccion;
    PaginaConyuge conyuge_{this};
    bool reconocimiento_;
    bool completo_;
    bool esDNI_;
    TDNIStruct registro_;
    int tag_ = 0;
    int tagValidez_ = 0;
    QString numero_;
    QString numero2_;
    QString netoAlEntrar_;
    bool enSalida_ = false;
    std::array<ImagenFicha, 4> imagenes_;
    Imagen objetivo_ = Anverso;
    QMenu* advPMImagenes = nullptr;
    QStringList temporales_;
    // Both stay empty when ZOVAR is not used.
    std::unique_ptr<TConsultaZovar> zovarCliente_;
    std::unique_ptr<TConsultaZovar> zovarConyuge_;
    QString conyugePreguntado_;
    QString avisoConyugeZovar_;
};

struct ResultadoFichaDNI {
    int resultado; // QDialog::Accepted after a save
    QString numero;
};

// Opens the window modally for a document the intake read and answers how it closed and, after a
// save, the document number stored.
ResultadoFichaDNI AbreFichaDNI(QWidget* owner, bool reconocimiento, const TDNIStruct& registro, const QString& anverso,
                               const QString& reverso, bool esDNI);
