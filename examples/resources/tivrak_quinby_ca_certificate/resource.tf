# The CA that signs the certificates of the internal origins.
variable "internal_ca_pem" {
  type = string
}

resource "tivrak_quinby_ca_certificate" "example" {
  contract_id = "1-ABCDE"
  name        = "Internal root CA"
  cert        = var.internal_ca_pem
}
