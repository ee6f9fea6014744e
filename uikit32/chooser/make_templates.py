#!/usr/bin/env python3
"""Writes chooser.rc: the background chooser's dialog templates, one per
interface language, with the same controls, and the string blocks of its
messages. Run it after changing a caption or the layout:

    uikit32/chooser/make_templates.py > uikit32/chooser/chooser.rc
"""

# Caption keys, then per language. Languages the Windows-1252 code page
# cannot write carry the English texts.
TEXTS = {
    "cancel": {"fr": "Annuler", "en": "Cancel", "it": "Annulla", "es": "Cancelar",
               "pt": "Cancelar", "nl": "Annuleren"},
    "ok": {"fr": "Appliquer les modifs  au modèle actuel ", "en": "Apply to current model",
           "it": "Applica al modello attuale", "es": "Aplicar al modelo actual",
           "pt": "Aplicar ao modelo atual", "nl": "Toepassen op huidig model"},
    "apply": {"fr": "Appliquer le modèle sélectionné ci-dessous",
              "en": "Apply the selected model", "it": "Applica il modello selezionato",
              "es": "Aplicar el modelo seleccionado", "pt": "Aplicar o modelo selecionado",
              "nl": "Geselecteerd model toepassen"},
    "save": {"fr": "BB:^Enregistrer le modèle de couleurs courant",
             "en": "BB:^Save the current model", "it": "BB:^Salva il modello attuale",
             "es": "BB:^Guardar el modelo actual", "pt": "BB:^Guardar o modelo atual",
             "nl": "BB:^Huidig model opslaan"},
    "delete": {"fr": "BB:^Supprimer le modèle de couleurs sélectionné",
               "en": "BB:^Delete the selected model",
               "it": "BB:^Elimina il modello selezionato",
               "es": "BB:^Eliminar el modelo seleccionado",
               "pt": "BB:^Eliminar o modelo selecionado",
               "nl": "BB:^Geselecteerd model verwijderen"},
    "standard": {"fr": "Standard Windows", "en": "Standard Windows", "it": "Standard Windows",
                 "es": "Estándar Windows", "pt": "Padrão Windows", "nl": "Standaard Windows"},
    "pictos": {"fr": "Nouveaux pictogrammes", "en": "New pictograms", "it": "Nuovi pittogrammi",
               "es": "Nuevos pictogramas", "pt": "Novos pictogramas", "nl": "Nieuwe pictogrammen"},
    "global_fond": {"fr": "BB:Global^Applique les choix à l'ensemble \\ndes fenêtres et textes fixes de Zenla",
                    "en": "BB:Global^Apply to all backgrounds and static texts of Zenla",
                    "it": "BB:Globale^Applica a tutti gli sfondi e testi fissi di Zenla",
                    "es": "BB:Global^Aplicar a todos los fondos y textos fijos de Zenla",
                    "pt": "BB:Global^Aplicar a todos os fundos e textos fixos do Zenla",
                    "nl": "BB:Globaal^Toepassen op alle achtergronden en vaste teksten van Zenla"},
    "start": {"fr": "BB:^Couleur de départ du dégradé de couleurs",
              "en": "BB:^Start color of gradiant", "it": "BB:^Colore iniziale della sfumatura",
              "es": "BB:^Color inicial del degradado", "pt": "BB:^Cor inicial do degradê",
              "nl": "BB:^Beginkleur van het verloop"},
    "end": {"fr": "BB:^Couleur d'arrivée du dégradé de couleurs",
            "en": "BB:^End color of gradiant", "it": "BB:^Colore finale della sfumatura",
            "es": "BB:^Color final del degradado", "pt": "BB:^Cor final do degradê",
            "nl": "BB:^Eindkleur van het verloop"},
    "image_fond": {"fr": "BB:Image...^Attache une image à cette fenêtre",
                   "en": "BB:Image...^Link an image to this window",
                   "it": "BB:Immagine...^Collega un'immagine a questa finestra",
                   "es": "BB:Imagen...^Asociar una imagen a esta ventana",
                   "pt": "BB:Imagem...^Associar uma imagem a esta janela",
                   "nl": "BB:Afbeelding...^Een afbeelding aan dit venster koppelen"},
    "rounded_frames": {"fr": "BB:Cadres arrondisBMP:#406", "en": "BB:Rounded framesBMP:#406",
                       "it": "BB:Cornici arrotondateBMP:#406", "es": "BB:Marcos redondeadosBMP:#406",
                       "pt": "BB:Molduras arredondadasBMP:#406", "nl": "BB:Afgeronde kadersBMP:#406"},
    "static_colour": {"fr": "BB:^Couleur des textes fixesBMP:#407",
                      "en": "BB:^Color of static textsBMP:#407",
                      "it": "BB:^Colore dei testi fissiBMP:#407",
                      "es": "BB:^Color de los textos fijosBMP:#407",
                      "pt": "BB:^Cor dos textos fixosBMP:#407",
                      "nl": "BB:^Kleur van vaste tekstenBMP:#407"},
    "static_sample": {"fr": "Texte fixe", "en": "Static text", "it": "Testo fisso",
                      "es": "Texto fijo", "pt": "Texto fixo", "nl": "Vaste tekst"},
    "global_bouton": {"fr": "BB:Global^Applique les choix à l'ensemble des boutons",
                      "en": "BB:Global^Apply to all Zenla's buttons",
                      "it": "BB:Globale^Applica a tutti i pulsanti di Zenla",
                      "es": "BB:Global^Aplicar a todos los botones de Zenla",
                      "pt": "BB:Global^Aplicar a todos os botões do Zenla",
                      "nl": "BB:Globaal^Toepassen op alle knoppen van Zenla"},
    "bouton_sample": {"fr": "BB:bouton^exemple de bouton", "en": "BB:button^example of button",
                      "it": "BB:pulsante^esempio di pulsante", "es": "BB:botón^ejemplo de botón",
                      "pt": "BB:botão^exemplo de botão", "nl": "BB:knop^voorbeeld van een knop"},
    "image_bouton": {"fr": "BB:Image...^Attache une image aux boutons de cette fenêtre",
                     "en": "BB:Image...^Link an image to all buttons of this window",
                     "it": "BB:Immagine...^Collega un'immagine ai pulsanti di questa finestra",
                     "es": "BB:Imagen...^Asociar una imagen a los botones de esta ventana",
                     "pt": "BB:Imagem...^Associar uma imagem aos botões desta janela",
                     "nl": "BB:Afbeelding...^Een afbeelding aan de knoppen van dit venster koppelen"},
    "frame": {"fr": "BB:BMP:#403^Cadre autour des boutons", "en": "BB:BMP:#403^buttons frame",
              "it": "BB:BMP:#403^Cornice dei pulsanti", "es": "BB:BMP:#403^Marco de los botones",
              "pt": "BB:BMP:#403^Moldura dos botões", "nl": "BB:BMP:#403^Kader rond de knoppen"},
    "corners": {"fr": "BB:^Coins arrondisBMP:#406", "en": "BB:^Rounded cornersBMP:#406",
                "it": "BB:^Angoli arrotondatiBMP:#406", "es": "BB:^Esquinas redondeadasBMP:#406",
                "pt": "BB:^Cantos arredondadosBMP:#406", "nl": "BB:^Afgeronde hoekenBMP:#406"},
    "transparent_bouton": {"fr": "BB:Fond des boutons transparentBMP:#404",
                           "en": "BB:^Transparent backgroundBMP:#404",
                           "it": "BB:^Sfondo trasparenteBMP:#404",
                           "es": "BB:^Fondo transparenteBMP:#404",
                           "pt": "BB:^Fundo transparenteBMP:#404",
                           "nl": "BB:^Transparante achtergrondBMP:#404"},
    "shadow_bouton": {"fr": "BB:Ombrage du texte des boutonsBMP:#405",
                      "en": "BB:^Text shadow of buttonsBMP:#405",
                      "it": "BB:^Ombra del testo dei pulsantiBMP:#405",
                      "es": "BB:^Sombra del texto de los botonesBMP:#405",
                      "pt": "BB:^Sombra do texto dos botõesBMP:#405",
                      "nl": "BB:^Schaduw van de knoptekstBMP:#405"},
    "bouton_colour": {"fr": "BB:^Couleur des textes de boutonsBMP:#407",
                      "en": "BB:^Text color of buttonsBMP:#407",
                      "it": "BB:^Colore del testo dei pulsantiBMP:#407",
                      "es": "BB:^Color del texto de los botonesBMP:#407",
                      "pt": "BB:^Cor do texto dos botõesBMP:#407",
                      "nl": "BB:^Tekstkleur van de knoppenBMP:#407"},
    "global_saisie": {"fr": "BB:Global^Applique les choix à l'ensemble des textes modifiables",
                      "en": "BB:Global^Apply to all modifiable texts of Zenla",
                      "it": "BB:Globale^Applica a tutti i testi modificabili di Zenla",
                      "es": "BB:Global^Aplicar a todos los textos modificables de Zenla",
                      "pt": "BB:Global^Aplicar a todos os textos modificáveis do Zenla",
                      "nl": "BB:Globaal^Toepassen op alle wijzigbare teksten van Zenla"},
    "saisie_sample": {"fr": "Texte modifiable", "en": "Modifiable text",
                      "it": "Testo modificabile", "es": "Texto modificable",
                      "pt": "Texto modificável", "nl": "Wijzigbare tekst"},
    "image_saisie": {"fr": "BB:Image...^Attache une image aux textes modifiables de cette fenêtre",
                     "en": "BB:Image...^Attach an image to modifiable texts of this window",
                     "it": "BB:Immagine...^Collega un'immagine ai testi modificabili di questa finestra",
                     "es": "BB:Imagen...^Asociar una imagen a los textos modificables de esta ventana",
                     "pt": "BB:Imagem...^Associar uma imagem aos textos modificáveis desta janela",
                     "nl": "BB:Afbeelding...^Een afbeelding aan de wijzigbare teksten van dit venster koppelen"},
    "transparent_saisie": {"fr": "BB: ^Fond des textes transparentBMP:#404",
                           "en": "BB:^Transparent backgroundBMP:#404",
                           "it": "BB:^Sfondo trasparenteBMP:#404",
                           "es": "BB:^Fondo transparenteBMP:#404",
                           "pt": "BB:^Fundo transparenteBMP:#404",
                           "nl": "BB:^Transparante achtergrondBMP:#404"},
    "shadow_saisie": {"fr": "BB:^Ombrage du texteBMP:#405", "en": "BB:^Text shadowBMP:#405",
                      "it": "BB:^Ombra del testoBMP:#405", "es": "BB:^Sombra del textoBMP:#405",
                      "pt": "BB:^Sombra do textoBMP:#405", "nl": "BB:^TekstschaduwBMP:#405"},
    "saisie_colour": {"fr": "BB:^Couleur des textes modifiablesBMP:#407",
                      "en": "BB:^Modifiable text colorBMP:#407",
                      "it": "BB:^Colore dei testi modificabiliBMP:#407",
                      "es": "BB:^Color de los textos modificablesBMP:#407",
                      "pt": "BB:^Cor dos textos modificáveisBMP:#407",
                      "nl": "BB:^Kleur van wijzigbare tekstenBMP:#407"},
    "liste_colour": {"fr": "BB:^Couleur des textes de listesBMP:#407",
                     "en": "BB:^Listboxes colorBMP:#407",
                     "it": "BB:^Colore delle listeBMP:#407", "es": "BB:^Color de las listasBMP:#407",
                     "pt": "BB:^Cor das listasBMP:#407", "nl": "BB:^Kleur van de lijstenBMP:#407"},
    "image_liste": {"fr": "BB:Image...^Attache une image aux listes de cette fenêtre",
                    "en": "BB:Image...^Attach an image to listboxes of this window",
                    "it": "BB:Immagine...^Collega un'immagine alle liste di questa finestra",
                    "es": "BB:Imagen...^Asociar una imagen a las listas de esta ventana",
                    "pt": "BB:Imagem...^Associar uma imagem às listas desta janela",
                    "nl": "BB:Afbeelding...^Een afbeelding aan de lijsten van dit venster koppelen"},
    "font": {"fr": "BB:F^Choix des caractères", "en": "BB:F^Font", "it": "BB:F^Carattere",
             "es": "BB:F^Fuente", "pt": "BB:F^Fonte", "nl": "BB:F^Lettertype"},
}

MESSAGES = {
    "fr": ["Confirmez l'effacement du modèle de couleurs: ",
           "Pour activer complètement ce modèle, vous devez quitter et redémarrer Zenla.",
           "Sauvegarder les dernières modifications dans un modèle ?"],
    "en": ["Please, confirm deleting the model: ",
           "To fully activate this model, you must restart Zenla.",
           "Save the last modifications into a model ?"],
    "it": ["Confermare l'eliminazione del modello: ",
           "Per attivare completamente questo modello, riavviare Zenla.",
           "Salvare le ultime modifiche in un modello ?"],
    "es": ["Confirme la eliminación del modelo: ",
           "Para activar completamente este modelo, debe reiniciar Zenla.",
           "¿Guardar las últimas modificaciones en un modelo ?"],
    "pt": ["Confirme a eliminação do modelo: ",
           "Para ativar completamente este modelo, deve reiniciar o Zenla.",
           "Guardar as últimas modificações num modelo ?"],
    "nl": ["Bevestig het verwijderen van het model: ",
           "Start Zenla opnieuw om dit model volledig te activeren.",
           "De laatste wijzigingen in een model opslaan ?"],
}

# Template number, caption language, string offset (None: no block of its
# own here), Japanese separators.
LANGUAGES = [
    (5, "fr", None, False), (6, "en", None, False), (7, "it", 2000, False),
    (8, "es", 3000, False), (9, "pt", 4000, False), (10, "en", None, False),
    (11, "en", 5000, False), (12, "nl", 7000, False), (13, "en", 8000, False),
    (14, "en", 10000, False), (15, "en", 11000, False), (16, "en", 12000, True),
    (17, "en", 13000, False), (20, "en", 16000, False),
]

BOUTON, CHECK = 0x0A00, 0x0903

# id, key (or literal), class, style, x, y, w, h. Vertical positions: the
# top part above the "Global" check at 64; 103 down to the bottom edge
# (247); 3002, 3003 and 3009 below it.
CONTROLS = [
    (-1, "", "STATIQUE", 0x0100, 2, 2, 226, 58),
    (1, "ok", "BOUTON", BOUTON | 1, 6, 8, 150, 14),
    (2, "cancel", "BOUTON", BOUTON, 160, 8, 64, 14),
    (110, "apply", "BOUTON", BOUTON, 6, 24, 150, 14),
    (109, "", "ZWCOMBO", 0x0103, 6, 42, 114, 80),
    (12, "save", "BOUTON", BOUTON, 124, 42, 14, 12),
    (10, "delete", "BOUTON", BOUTON, 140, 42, 14, 12),
    (106, "standard", "BOUTON", CHECK, 160, 26, 66, 12),
    (112, "pictos", "BOUTON", CHECK, 160, 42, 66, 12),
    (199, "global_fond", "BOUTON", CHECK, 6, 64, 100, 12),
    (102, "start:400", "BOUTON", BOUTON, 110, 64, 14, 14),
    (105, "end:401", "BOUTON", BOUTON, 6, 233, 204, 12),
    (103, "end:402", "BOUTON", BOUTON, 214, 64, 12, 183),
    (104, "image_fond", "BOUTON", BOUTON, 128, 64, 40, 14),
    (201, "rounded_frames", "BOUTON", CHECK, 172, 64, 38, 12),
    (204, "static_colour", "BOUTON", BOUTON, 110, 80, 14, 14),
    (111, "static_sample", "STATIQUE", 0x0060, 128, 80, 60, 12),
    (211, "font", "BOUTON", BOUTON, 192, 80, 14, 14),
    (-1, "", "STATIQUE", 0x0100, 2, 96, 208, 44),
    (1011, "global_bouton", "BOUTON", CHECK, 6, 100, 100, 12),
    (1000, "bouton_sample", "BOUTON", BOUTON, 110, 100, 60, 14),
    (1010, "font", "BOUTON", BOUTON, 174, 100, 14, 14),
    (1001, "start:400", "BOUTON", BOUTON, 6, 118, 14, 14),
    (1002, "end:401", "BOUTON", BOUTON, 22, 118, 14, 14),
    (1003, "end:402", "BOUTON", BOUTON, 38, 118, 14, 14),
    (1009, "image_bouton", "BOUTON", BOUTON, 54, 118, 40, 14),
    (1004, "frame", "BOUTON", CHECK, 98, 118, 16, 12),
    (1005, "corners", "BOUTON", CHECK, 116, 118, 16, 12),
    (1006, "transparent_bouton", "BOUTON", CHECK, 134, 118, 16, 12),
    (1007, "shadow_bouton", "BOUTON", CHECK, 152, 118, 16, 12),
    (1008, "bouton_colour", "BOUTON", BOUTON, 170, 118, 14, 14),
    (-1, "", "STATIQUE", 0x0100, 2, 142, 208, 44),
    (2011, "global_saisie", "BOUTON", CHECK, 6, 146, 100, 12),
    (2000, "saisie_sample", "SAISIE", 0x0000, 110, 146, 60, 12),
    (2010, "font", "BOUTON", BOUTON, 174, 146, 14, 14),
    (2001, "start:400", "BOUTON", BOUTON, 6, 164, 14, 14),
    (2002, "end:401", "BOUTON", BOUTON, 22, 164, 14, 14),
    (2003, "end:402", "BOUTON", BOUTON, 38, 164, 14, 14),
    (2009, "image_saisie", "BOUTON", BOUTON, 54, 164, 40, 14),
    (2005, "corners", "BOUTON", CHECK, 98, 164, 16, 12),
    (2006, "transparent_saisie", "BOUTON", CHECK, 116, 164, 16, 12),
    (2007, "shadow_saisie", "BOUTON", CHECK, 134, 164, 16, 12),
    (2008, "saisie_colour", "BOUTON", BOUTON, 152, 164, 14, 14),
    (-1, "", "STATIQUE", 0x0100, 2, 188, 208, 42),
    (3000, "", "LISTBOX", 0x00800001, 110, 192, 80, 34),
    (3001, "start:400", "BOUTON", BOUTON, 6, 192, 14, 14),
    (3008, "liste_colour", "BOUTON", BOUTON, 22, 192, 14, 14),
    (3010, "font", "BOUTON", BOUTON, 194, 192, 14, 14),
    (3002, "end:401", "BOUTON", BOUTON, 6, 253, 14, 14),
    (3003, "end:402", "BOUTON", BOUTON, 22, 253, 14, 14),
    (3009, "image_liste", "BOUTON", BOUTON, 38, 253, 40, 14),
]


def caption(key, lang, japanese):
    if not key:
        return ""
    picture = ""
    if ":" in key and not key.startswith("BB"):
        key, number = key.split(":")
        picture = "BMP:#" + number
    text = TEXTS[key][lang] + picture
    if japanese:
        text = text.replace("^", "^^")
    return text.replace('"', '""')


def template(number, lang, japanese):
    out = [f"{number} DIALOG 0, 0, 230, 247",
           "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU",
           'FONT 8, "MS Sans Serif"', "BEGIN"]
    for cid, key, cls, style, x, y, w, h in CONTROLS:
        tab = " | WS_TABSTOP" if cls != "STATIQUE" else ""
        out.append(f'    CONTROL "{caption(key, lang, japanese)}", {cid}, "{cls}", '
                   f"0x{style:04X}{tab}, {x}, {y}, {w}, {h}")
    out.append("END")
    return "\n".join(out)


def main():
    print("// Written by make_templates.py: the background chooser's templates, one")
    print("// per interface language, and its messages in the languages that have")
    print("// a block of their own here (French, English and Polish are in uikit32.rc).")
    print()
    for number, lang, _, japanese in LANGUAGES:
        print(template(number, lang, japanese))
        print()
    print("STRINGTABLE")
    print("BEGIN")
    for number, lang, offset, _ in LANGUAGES:
        if offset is None:
            continue
        for n, text in enumerate(MESSAGES[lang], start=1):
            print(f'    {offset + n}, "{text}"')
    print("END")


main()
