# The certificate of applications on your own domain, with its chain and its private key.
variable "certificate_pem" {
  type = string
}

variable "private_key_pem" {
  type      = string
  sensitive = true
}

resource "tivrak_quinby_custom_app_certificate" "example" {
  contract_id = "1-ABCDE"
  name        = "apps.example.com"
  cert        = var.certificate_pem
  private_key = var.private_key_pem
}
