resource "tivrak_networklist_activations" "example" {
  network = "PRODUCTION"
}
