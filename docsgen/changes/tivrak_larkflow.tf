resource "tivrak_larkflow" "example" {
  delivery_configuration {
    frequency {
      interval_in_secs = 60
    }
  }
}
