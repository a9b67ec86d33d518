# An application on its own domain, with the uploaded certificate it finds by name: the example
# declares none, and two certificates of one name exist while one is replaced first.
variable "certificate_pem" {
  type = string
}

variable "private_key_pem" {
  type      = string
  sensitive = true
}

resource "tivrak_quinby_custom_app_certificate" "portal" {
  contract_id = "1-ABCDE"
  name        = "apps.example.com"
  cert        = var.certificate_pem
  private_key = var.private_key_pem
}

resource "tivrak_quinby_application" "portal" {
  contract_id = "1-ABCDE"
  name        = "Partner portal"
  app_type    = "enterprise"
  app_profile = "http"
  domain      = "custom"
  host        = "portal.apps.example.com"
  cert_type   = "uploaded"
  cert_name   = tivrak_quinby_custom_app_certificate.portal.name

  servers {
    origin_host     = "portal.internal.example.com"
    origin_port     = 443
    origin_protocol = "https"
  }
}
